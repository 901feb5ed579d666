#pragma once
// Small helpers for tests that build a real scene: a private folder per test and the screen
// rectangle an interface object covers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace testsupport {

/// An empty folder under the temporary folder, unique to this process, test and call.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    static int n = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              (prefix + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "run") + "-" +
                               std::to_string(n++));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

/// The world-space box of the object's rectangle (screen pixels for an overlay canvas); an
/// empty box and a test failure when `g` is missing or has no rectangle.
inline engine::Rect ScreenRectOf(const engine::GameObject* g, const std::string& what) {
    auto* rect = g ? engine::FindRectTransform(*g) : nullptr;
    if (!rect) {
        ADD_FAILURE() << "no rect " << what;
        return {};
    }
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
    for (const engine::Vector3& c : rect->GetWorldCorners()) {
        xMin = std::min(xMin, c.x), yMin = std::min(yMin, c.y);
        xMax = std::max(xMax, c.x), yMax = std::max(yMax, c.y);
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

}  // namespace testsupport
