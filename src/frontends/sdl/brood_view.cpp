// Drawing a brood's tiles with Dear ImGui, the focused tile enlarged with its words, and passing
// the picks, keeps and undos on.
#include "frontends/sdl/brood_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontends/sdl/brood_words.h"
#include "lifevalue/life_value_terms.h"
#include "pictures/creature_picture.h"

namespace codon {

namespace {

// Short, so that a tile's number, value and kind share one line under it.
const char* const kindNames[] = {"ins.", "subst.", "del.", "dupl.", "loss"};

// The earlier picks shown in the strip, the latest last.
constexpr std::size_t stripLength = 6;

// Puts the next button on the same line when it fits there, else on a line of its own.
void sameLineIfFits(const char* nextLabel) {
    // Everything is compared in screen coordinates: GetItemRectMax already gives them, while
    // GetWindowContentRegionMax is relative to the window and needs the window's position added.
    // The button's width is its text plus the frame padding on both sides. It measures from the
    // last item drawn, so the call belongs directly between two buttons.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float next = ImGui::CalcTextSize(nextLabel).x + 2 * style.FramePadding.x;
    const float lastRight = ImGui::GetItemRectMax().x;
    const float rightEdge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (lastRight + style.ItemSpacing.x + next <= rightEdge) ImGui::SameLine();
}

}  // namespace

BroodView::~BroodView() { dropTextures(); }

// Leaves a copy for refresh to take up; a null brood means that breeding has ended. No texture is
// made here, since that needs the renderer, which only refresh is given. The serial rises even
// when the same brood comes again, so refresh starts it afresh. Of several hand-overs between two
// refreshes, the last one counts.
void BroodView::setBrood(const Brood* brood) {
    const std::lock_guard lock(mutex_);
    if (brood) {
        handedOver_ = *brood;
        handedOverEnd_ = false;
    } else {
        handedOver_.reset();
        handedOverEnd_ = true;
    }
    ++serial_;
}

// SDL frees a renderer's textures along with the renderer, so this has to run while the renderer
// still exists. Afterwards pictures_ is empty, and the drawing methods index it by tile without a
// check, so they need a refresh that rebuilds it first.
void BroodView::dropTextures() { pictures_.clear(); }

// The smallest square grid that holds the brood: 9 tiles give 3 columns, 10 give 4. There are then
// never more rows than columns, which the size sums in drawBeside and drawOver rely on. The result
// is at least 1, so those sums can divide by it.
int BroodView::columns() const {
    if (!shown_ || shown_->tiles.empty()) return 1;
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shown_->tiles.size())))));
}

// Takes up the latest hand-over and rebuilds all that is derived from it; false means nothing new
// had come. The lock covers only the move out of the shared fields, so setBrood never waits while
// the pictures are drawn.
bool BroodView::refresh(SDL_Renderer* renderer) {
    std::optional<Brood> arrived;
    bool ended = false;
    {
        const std::lock_guard lock(mutex_);
        if (serial_ == shownSerial_) return false;
        shownSerial_ = serial_;
        arrived = std::move(handedOver_);
        // An optional that has been moved from still counts as holding a value, so it is emptied
        // explicitly.
        handedOver_.reset();
        ended = handedOverEnd_;
    }
    dropTextures();
    reachesBorder_.clear();
    // A new hand-over opens the choice again; until then chooseOnce lets nothing more through.
    chosen_ = false;
    hovered_.reset();
    shown_ = ended ? std::nullopt : std::move(arrived);
    if (!shown_) return true;
    // The cursor keeps its place from brood to brood unless the new one is too small for it.
    if (cursor_ >= shown_->tiles.size()) cursor_ = 0;
    const auto addPicture = [&](const std::string& dna) {
        const RgbImage picture = creaturePicture(dna, 1);
        SdlTexture texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                             picture.width, picture.height));
        // RGB24 has three bytes a pixel and the rows are packed, so the pitch is three times the
        // width.
        if (texture) SDL_UpdateTexture(texture.get(), nullptr, picture.rgb.data(), picture.width * 3);
        // A texture that could not be made is still stored, as an empty entry, so that later
        // pictures keep their indices; the drawing code shows a "?" button or leaves the picture
        // out.
        pictures_.push_back(std::move(texture));
    };
    for (const BroodTile& tile : shown_->tiles) {
        addPicture(tile.dna);
        // Worked out once for each brood, since drawFocused needs it on every frame.
        reachesBorder_.push_back(lifeValueTerms(tile.dna).reachesBorder);
    }
    // The strip's pictures follow the tiles', the latest pick last.
    const std::size_t strip = std::min(stripLength, shown_->picks.size());
    // With 9 tiles and 8 picks, pictures_ holds the tiles at 0 to 8, picks 2 to 7 at 9 to 14, and
    // the reference at 15. drawButtons and drawOver find their pictures by this order.
    for (std::size_t k = shown_->picks.size() - strip; k < shown_->picks.size(); ++k)
        addPicture(shown_->picks[k].dna);
    // And the reference's last of all.
    addPicture(shown_->referenceDna);
    return true;
}

// Passes on one choice for each hand-over. A double click or a repeated Enter would otherwise send
// a second pick or undo for a brood already decided. Keeps go straight to choose_ instead.
void BroodView::chooseOnce(BreedChange change) {
    if (chosen_) return;
    chosen_ = true;
    choose_(change);
}

// Returns true when the key belongs to breeding, even if it changes nothing, so that the caller
// can tell it from a key meant for something else. Without a brood on show no key is taken.
bool BroodView::handleKey(SDL_Keycode key) {
    if (!shown_) return false;
    const std::size_t count = shown_->tiles.size();
    const auto across = static_cast<std::size_t>(columns());
    const auto move = [&](TileMove where) {
        cursor_ = movedTileCursor(cursor_, count, across, where);
        // drawGrid sets the hover again on its next pass if the pointer still lies on a tile.
        hovered_.reset();
    };
    switch (key) {
    case SDLK_LEFT:
        move(TileMove::left);
        return true;
    case SDLK_RIGHT:
        move(TileMove::right);
        return true;
    case SDLK_UP:
        move(TileMove::up);
        return true;
    case SDLK_DOWN:
        move(TileMove::down);
        return true;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        chooseOnce(BreedChange{BreedChange::Kind::pick, cursor_});
        return true;
    case SDLK_BACKSPACE:
        // The 1 is the number of picks to take back. With none made the key is still taken but
        // does nothing.
        if (!shown_->picks.empty()) chooseOnce(BreedChange{BreedChange::Kind::undo, 1});
        return true;
    case SDLK_TAB:
        over_ = !over_;
        return true;
    case SDLK_r:
        chooseOnce(BreedChange{BreedChange::Kind::another, 0});
        return true;
    case SDLK_s:
        // A keep leaves the brood on show, so more than one may be made of it.
        choose_(BreedChange{BreedChange::Kind::keep, focusedTile()});
        return true;
    default:
        break;
    }
    // The key codes of the digits are consecutive, so 3 gives tile index 2. A digit past the last
    // tile, such as 7 in a brood of 4, is taken without effect.
    if (key >= SDLK_1 && key <= SDLK_9) {
        const std::size_t tile = static_cast<std::size_t>(key - SDLK_1);
        if (tile < count) {
            cursor_ = tile;
            chooseOnce(BreedChange{BreedChange::Kind::pick, tile});
        }
        return true;
    }
    return false;
}

// SDL reports a printable key both as a key press and as text input. This recognises the text twin
// of the digits and letters that handleKey acts on, in either case because handleKey ignores
// Shift.
bool BroodView::isBreedingText(const char* text) {
    return std::strlen(text) == 1 && ((text[0] >= '1' && text[0] <= '9') || text[0] == 'r' ||
                                      text[0] == 'R' || text[0] == 's' || text[0] == 'S');
}

// Draws the tiles with pictures of the given side and handles the mouse on them. It needs a brood
// in shown_. A click reaches choose_ in the middle of the loop, but shown_ changes only in
// refresh, so the loop finishes on the same brood.
void BroodView::drawGrid(float side) {
    const Brood& brood = *shown_;
    const ImGuiStyle& style = ImGui::GetStyle();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    std::optional<std::size_t> hovered;
    const int across = columns();
    // An image button adds the frame padding around its picture, so the cell is wider than side by
    // twice that.
    const float cell = side + 2 * style.FramePadding.x;
    const float line = ImGui::GetTextLineHeight();
    if (ImGui::BeginTable("brood", across, ImGuiTableFlags_SizingFixedSame)) {
        for (int c = 0; c < across; ++c)
            ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, cell);
        for (std::size_t k = 0; k < brood.tiles.size(); ++k) {
            const BroodTile& tile = brood.tiles[k];
            ImGui::TableNextColumn();
            // The fallback buttons all share the label "?", so the tile's index is what tells
            // their ImGui IDs apart.
            ImGui::PushID(static_cast<int>(k));
            // Read before the button is submitted, because that moves the layout cursor on; the
            // label and both frames are placed from this corner.
            const ImVec2 corner = ImGui::GetCursorScreenPos();
            const ImVec2 far(corner.x + cell, corner.y + side + 2 * style.FramePadding.y);
            bool clicked = false;
            if (pictures_[k]) {
                clicked = ImGui::ImageButton(static_cast<ImTextureID>(pictures_[k].get()),
                                             ImVec2(side, side));
            } else {
                clicked = ImGui::Button("?", ImVec2(side, side));
            }
            // The hover and right-click queries refer to the item submitted last, so they must
            // come straight after the button.
            if (ImGui::IsItemHovered()) hovered = k;
            // A right-click keeps the tile, as S does.
            if (ImGui::IsItemClicked(ImGuiMouseButton_Right))
                choose_(BreedChange{BreedChange::Kind::keep, k});
            // The label lies on the tile's foot, so that labels never run into the next tile's
            // however small the tiles are.
            char label[48];
            // The third tile with life value 41 and kind 2 reads "3* 41  subst." when it is the
            // first acceptable one and at least 110 wide, and "3* 41" when narrower. Kinds are
            // numbered from 1, hence the 1 taken off for the index into kindNames.
            std::snprintf(label, sizeof label, "%zu%s %.0f%s%s", k + 1,
                          brood.firstAcceptable == k ? "*" : "", static_cast<double>(tile.lifeValue),
                          side >= 110.0f ? "  " : "",
                          side >= 110.0f
                              ? (tile.dnaChanged ? kindNames[static_cast<int>(tile.kind) - 1] : "same")
                              : "");
            const ImVec2 labelCorner(corner.x + style.FramePadding.x,
                                     far.y - style.FramePadding.y - line - 2);
            // The draw list paints in call order, so the dark strip covers the picture and the
            // text then lies on the strip.
            draw->AddRectFilled(labelCorner,
                                ImVec2(far.x - style.FramePadding.x, far.y - style.FramePadding.y),
                                IM_COL32(0, 0, 0, 190));
            draw->AddText(ImVec2(labelCorner.x + 3, labelCorner.y + 1), IM_COL32(230, 230, 230, 255),
                          label);
            if (brood.firstAcceptable == k) {
                // The life value's own choice, framed so the eye finds it.
                draw->AddRect(corner, far, IM_COL32(255, 215, 0, 255), 0.0f, 0, 3.0f);
            }
            if (k == cursor_) {
                // The keyboard's cursor, inside the gold frame so that both show on one tile.
                draw->AddRect(ImVec2(corner.x + 4, corner.y + 4), ImVec2(far.x - 4, far.y - 4),
                              IM_COL32(90, 200, 255, 255), 0.0f, 0, 4.0f);
            }
            if (clicked) {
                cursor_ = k;
                chooseOnce(BreedChange{BreedChange::Kind::pick, k});
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // Stored even when empty, so that the hover ends once the pointer leaves the tiles.
    hovered_ = hovered;
}

// Describes one tile in words, with its picture above them when side is more than 0. The brood
// must have at least one tile, or the limit on the index would wrap around.
void BroodView::drawFocused(float side) {
    const Brood& brood = *shown_;
    const std::size_t k = std::min(focusedTile(), brood.tiles.size() - 1);
    const BroodTile& tile = brood.tiles[k];
    ImGui::Text("Tile %zu, generation %d", k + 1, tile.trialNumber);
    if (side > 0.0f && pictures_[k])
        ImGui::Image(static_cast<ImTextureID>(pictures_[k].get()), ImVec2(side, side));
    const std::string value = lifeValueInWords(tile.lifeValue, brood.referenceLifeValue, reachesBorder_[k]);
    ImGui::TextWrapped("Life value %s.", value.c_str());
    // The copy into a string provides the closing null character that %s needs.
    const std::string kind(mutationInWords(tile.kind, tile.dnaChanged));
    ImGui::TextWrapped("Made by %s.", kind.c_str());
    if (brood.firstAcceptable == k) ImGui::TextDisabled("The life value would choose this one.");
}

void BroodView::drawButtons() {
    if (ImGui::Button("Another brood (R)")) chooseOnce(BreedChange{BreedChange::Kind::another, 0});
    sameLineIfFits("Keep (S)");
    if (ImGui::Button("Keep (S)")) choose_(BreedChange{BreedChange::Kind::keep, focusedTile()});
    // The label names the place the view would move to, not where it is now. It is fixed before
    // the button is drawn, so the width measured and the text shown agree even on the frame of the
    // click.
    const char* const place = over_ ? "Beside the screen (Tab)" : "Over the screen (Tab)";
    sameLineIfFits(place);
    if (ImGui::Button(place)) over_ = !over_;
    sameLineIfFits("Stop breeding (F3)");
    if (ImGui::Button("Stop breeding (F3)")) chooseOnce(BreedChange{BreedChange::Kind::toggle, 0});
    const Brood& brood = *shown_;
    if (brood.picks.empty()) return;
    // The strip of the last picks: choosing one goes back to just after it.
    ImGui::TextDisabled("Picks so far; a click goes back to one:");
    if (ImGui::Button("Undo the last pick (Backspace)"))
        chooseOnce(BreedChange{BreedChange::Kind::undo, 1});
    // This must match the strip length in refresh, or the buttons would show the wrong pictures.
    // With 8 picks, first is 2, and j = 0 stands for pick 2.
    const std::size_t strip = std::min(stripLength, brood.picks.size());
    const std::size_t first = brood.picks.size() - strip;
    const float side = std::max(24.0f, ImGui::GetFrameHeight() * 1.6f);
    for (std::size_t j = 0; j < strip; ++j) {
        const std::size_t pickIndex = first + j;
        const SdlTexture& picture = pictures_[brood.tiles.size() + j];
        // Numbers from 1000 up keep these IDs apart from the low ones used for the tiles.
        ImGui::PushID(static_cast<int>(1000 + pickIndex));
        if (j > 0) ImGui::SameLine();
        bool clicked = false;
        if (picture) {
            clicked = ImGui::ImageButton(static_cast<ImTextureID>(picture.get()), ImVec2(side, side));
        } else {
            clicked = ImGui::Button("?", ImVec2(side, side));
        }
        // The number of picks made after this one, which is how many an undo must take back: of 8
        // picks, clicking index 5 gives 2, and the last gives 0.
        const std::size_t later = brood.picks.size() - 1 - pickIndex;
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("generation %d, life value %.0f%s", brood.picks[pickIndex].trialNumber,
                              static_cast<double>(brood.picks[pickIndex].lifeValue),
                              later == 0 ? " (the reference now)" : "");
        }
        // Going back to this pick takes back the picks made after it; the reference itself stays.
        if (clicked && later > 0) chooseOnce(BreedChange{BreedChange::Kind::undo, later});
        ImGui::PopID();
    }
}

// Lays the view out in the window that is current, from top to bottom. The grid comes before the
// focused tile's words so that these follow the hover found on this same frame.
void BroodView::drawBeside() {
    if (!shown_) return;
    const Brood& brood = *shown_;
    ImGui::Text("Breeding: generations %d to %d", brood.tiles.front().trialNumber,
                brood.tiles.back().trialNumber);
    ImGui::TextDisabled("reference: born %d, life value %.0f", brood.referenceGeneration,
                        static_cast<double>(brood.referenceLifeValue));
    ImGui::TextWrapped("Click or press 1-9, or the arrows and Enter; S keeps; Backspace undoes.");
    const int across = columns();
    const ImGuiStyle& style = ImGui::GetStyle();
    // Tiles as large as the side area allows both ways, so the whole brood is in sight at once
    // with its labels, the focused tile's words and the buttons below it.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // The gaps between the columns are taken off first, then each column's share loses its
    // padding. With 320 of room, 3 columns, a spacing of 8 and a padding of 4, (320 - 16) / 3 - 8
    // leaves about 93.
    const float sideways = (room.x - (across - 1) * style.ItemSpacing.x) / across -
                           2 * style.FramePadding.x;
    // Height set aside under the grid for six lines of text and three rows of buttons.
    const float below = 6 * line + 3 * ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y;
    const float down = (room.y - below) / across - line - 2 * style.FramePadding.y - style.ItemSpacing.y;
    // The lower limit also catches a negative size in a very small area; the content may then be
    // larger than the room.
    const float side = std::max(24.0f, std::min(sideways, down));
    drawGrid(side);
    drawFocused(0.0f);
    drawButtons();
}

// Draws the view in a window of its own over the given rectangle, with the grid at the left and
// the words and buttons in a column at the right.
void BroodView::drawOver(float x, float y, float width, float height) {
    if (!shown_) return;
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::Begin("Brood", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    const Brood& brood = *shown_;
    const int across = columns();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The grid takes the whole height; what is said of it, the focused tile, the reference and
    // the buttons stand in a column at its right, at least this wide.
    constexpr float narrowestColumn = 240.0f;
    const float rowExtra = 2 * style.FramePadding.y + 2 * style.CellPadding.y;
    const float down = room.y / across - rowExtra;
    const float columnExtra = 2 * style.FramePadding.x + 2 * style.CellPadding.x;
    // The width is shared out after the text column's minimum is reserved. With 1000 by 600 of
    // room, 3 columns, a rowExtra of 10, a columnExtra of 16 and a spacing of 8, this gives about
    // 235 and down gives 190, so side is 190. The grid then takes 618 and the column gets the
    // other 374.
    const float acrossRoom = (room.x - narrowestColumn - style.ItemSpacing.x) / across - columnExtra;
    const float side = std::max(24.0f, std::min(down, acrossRoom));
    const float gridWidth = across * (side + columnExtra);
    const float columnWidth = std::max(narrowestColumn, room.x - gridWidth - style.ItemSpacing.x);
    // Grouping makes the whole grid count as one item, so that SameLine puts the column beside the
    // grid rather than beside its last row.
    ImGui::BeginGroup();
    drawGrid(side);
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::BeginGroup();
    // TextDisabled does not wrap by itself; the wrap position pushed here makes it keep to the
    // column too.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + columnWidth);
    ImGui::TextWrapped("Breeding: generations %d to %d.", brood.tiles.front().trialNumber,
                       brood.tiles.back().trialNumber);
    ImGui::TextDisabled(
        "Click or press 1-9, or the arrows and Enter, to make a creature the reference; "
        "S or a right-click keeps it; Backspace undoes a pick.");
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // The focused tile as large as the column leaves room for below it.
    const float focusSide = std::max(0.0f, std::min(columnWidth, room.y - 16 * line));
    // In a low window focusSide comes to 0, and the words appear without the picture.
    drawFocused(focusSide);
    // refresh adds the reference's picture last, so it is found from the end however many tiles
    // and picks there are.
    const std::size_t reference = pictures_.size() - 1;
    const float referenceSide = std::min(columnWidth * 0.4f, 4 * line);
    if (pictures_[reference]) {
        ImGui::Image(static_cast<ImTextureID>(pictures_[reference].get()),
                     ImVec2(referenceSide, referenceSide));
        ImGui::SameLine();
    }
    ImGui::TextWrapped("The reference: born %d, life value %.0f.", brood.referenceGeneration,
                       static_cast<double>(brood.referenceLifeValue));
    drawButtons();
    // Wrap position, group and window are closed in the reverse of the order they were opened, as
    // ImGui's stacks require.
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::End();
}

}  // namespace codon
