// Drawing a brood's tiles with Dear ImGui and passing the picks on.
#include "frontends/sdl/brood_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pictures/creature_picture.h"

namespace codon {

namespace {

// Short, so that a tile's number, value and kind share one line under it.
const char* const kindNames[] = {"ins.", "subst.", "del.", "dupl.", "loss"};

}  // namespace

BroodView::~BroodView() { dropTextures(); }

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

void BroodView::dropTextures() { pictures_.clear(); }

bool BroodView::refresh(SDL_Renderer* renderer) {
    std::optional<Brood> arrived;
    bool ended = false;
    {
        const std::lock_guard lock(mutex_);
        if (serial_ == shownSerial_) return false;
        shownSerial_ = serial_;
        arrived = std::move(handedOver_);
        handedOver_.reset();
        ended = handedOverEnd_;
    }
    dropTextures();
    chosen_ = false;
    shown_ = ended ? std::nullopt : std::move(arrived);
    if (!shown_) return true;
    for (const BroodTile& tile : shown_->tiles) {
        const RgbImage picture = creaturePicture(tile.dna, 1);
        SdlTexture texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                             picture.width, picture.height));
        if (texture) SDL_UpdateTexture(texture.get(), nullptr, picture.rgb.data(), picture.width * 3);
        pictures_.push_back(std::move(texture));
    }
    return true;
}

bool BroodView::handleKey(SDL_Keycode key) {
    if (!shown_) return false;
    if (key >= SDLK_1 && key <= SDLK_9) {
        const std::size_t tile = static_cast<std::size_t>(key - SDLK_1);
        if (tile < shown_->tiles.size() && !chosen_) {
            chosen_ = true;
            choose_(BreedChange{BreedChange::Kind::pick, tile});
        }
        return true;
    }
    if (key == SDLK_r) {
        if (!chosen_) {
            chosen_ = true;
            choose_(BreedChange{BreedChange::Kind::another, 0});
        }
        return true;
    }
    return false;
}

bool BroodView::isBreedingText(const char* text) {
    return std::strlen(text) == 1 && ((text[0] >= '1' && text[0] <= '9') || text[0] == 'r' || text[0] == 'R');
}

void BroodView::draw() {
    if (!shown_) return;
    const Brood& brood = *shown_;
    ImGui::Text("Breeding: generations %d to %d", brood.tiles.front().trialNumber,
                brood.tiles.back().trialNumber);
    ImGui::TextDisabled("reference: born %d, life value %.0f", brood.referenceGeneration,
                        static_cast<double>(brood.referenceLifeValue));
    ImGui::TextWrapped("Click a creature or press 1-9 to make it the reference; R: another brood; "
                       "F3: let the life value choose again.");
    const int columns = static_cast<int>(std::lround(std::sqrt(static_cast<double>(brood.tiles.size()))));
    const ImGuiStyle& style = ImGui::GetStyle();
    // Tiles as large as the side area allows both ways, so the whole brood is in sight at once
    // with its labels, the note and the buttons below it.
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float across = (room.x - (columns - 1) * style.ItemSpacing.x) / columns - 2 * style.FramePadding.x;
    const float below = 2 * line + ImGui::GetFrameHeightWithSpacing() + style.ItemSpacing.y;
    const float down = (room.y - below) / columns - line - 2 * style.FramePadding.y - style.ItemSpacing.y;
    const float side = std::max(24.0f, std::min(across, down));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (ImGui::BeginTable("brood", columns, ImGuiTableFlags_SizingStretchSame)) {
        for (std::size_t k = 0; k < brood.tiles.size(); ++k) {
            const BroodTile& tile = brood.tiles[k];
            ImGui::TableNextColumn();
            ImGui::PushID(static_cast<int>(k));
            const ImVec2 corner = ImGui::GetCursorScreenPos();
            bool clicked = false;
            if (pictures_[k]) {
                clicked = ImGui::ImageButton(static_cast<ImTextureID>(pictures_[k].get()), ImVec2(side, side));
            } else {
                clicked = ImGui::Button("?", ImVec2(side, side));
            }
            if (brood.firstAcceptable == k) {
                // The life value's own choice, framed so the eye finds it.
                const ImVec2 far(corner.x + side + 2 * style.FramePadding.x,
                                 corner.y + side + 2 * style.FramePadding.y);
                draw->AddRect(corner, far, IM_COL32(255, 215, 0, 255), 0.0f, 0, 3.0f);
            }
            if (clicked && !chosen_) {
                chosen_ = true;
                choose_(BreedChange{BreedChange::Kind::pick, k});
            }
            ImGui::Text("%zu %.0f%s", k + 1, static_cast<double>(tile.lifeValue),
                        brood.firstAcceptable == k ? "*" : "");
            ImGui::SameLine();
            ImGui::TextDisabled("%s", tile.dnaChanged ? kindNames[static_cast<int>(tile.kind) - 1] : "same");
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (brood.firstAcceptable) {
        ImGui::TextDisabled("framed, *: the life value's choice (%zu)", *brood.firstAcceptable + 1);
    } else {
        ImGui::TextDisabled("the life value accepts none of these");
    }
    if (ImGui::Button("Another brood (R)") && !chosen_) {
        chosen_ = true;
        choose_(BreedChange{BreedChange::Kind::another, 0});
    }
    ImGui::SameLine();
    if (ImGui::Button("Stop breeding (F3)") && !chosen_) {
        chosen_ = true;
        choose_(BreedChange{BreedChange::Kind::toggle, 0});
    }
}

}  // namespace codon
