// The resize rule of every stored per-item array.

#include <algorithm>

#include "state/StaticThings.h"

std::vector<int> StaticThings::UpdateSongs(const std::vector<int>* ori, int list) {
    std::vector<int> out(static_cast<std::size_t>(std::max(list, 0)), 0);
    if (ori == nullptr) return out;
    if (!ori->empty() && ori->size() <= out.size()) std::copy(ori->begin(), ori->end(), out.begin());
    return out;
}
