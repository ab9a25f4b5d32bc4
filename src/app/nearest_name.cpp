// Edit distance (with swaps of neighbours, the commonest slip) and the nearest known name.
#include "app/nearest_name.h"

#include <algorithm>

namespace codon {

// Ranks known names by how few edits separate them from a typed word, and turns the best
// acceptable one into the tail of an error message. didYouMean asks nearestName, which runs
// editDistance once for each known name. The distance fills a table row by row, one row per
// character of a, and keeps just the last three rows.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // Three rows of the table suffice: a swap looks two rows back.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        // Rotates the rows: previous becomes the row just filled, before the one above it, and
        // current an old row to overwrite.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // The last swap left the finished row in previous. With an empty a the loop never ran, so row
    // zero gives b's length.
    return previous[b.size()];
}

std::optional<std::string> nearestName(std::string_view typed, const std::vector<std::string>& known) {
    const std::size_t allowed = typed.size() >= 6 ? 2 : 1;
    std::optional<std::string> nearest;
    std::size_t nearestDistance = allowed + 1;
    for (const std::string& name : known) {
        const std::size_t distance = editDistance(typed, name);
        // The strict comparison keeps the first of equals. A name of two letters at distance 1
        // fails, since 2 < 2 is false; three letters pass.
        if (distance < nearestDistance && 2 * distance < name.size()) {
            nearest = name;
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::string didYouMean(std::string_view typed, const std::vector<std::string>& known) {
    const std::optional<std::string> nearest = nearestName(typed, known);
    return nearest ? "; did you mean " + *nearest + "?" : std::string();
}

}  // namespace codon
