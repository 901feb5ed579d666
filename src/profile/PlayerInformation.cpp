/*
 * Fills the menu's player area from saved data, stores a changed name, and opens and closes the
 * player board. Start shows the shared profile's name and coins and works out the ranking value
 * from the stored scores; Refresh later re-reads only the coins. Click and Exit work as a pair
 * around the Initialized handle, which is set while a board is open. MainManager separately looks
 * up the last chosen chart in the chapter list.
 */
#include "profile/PlayerInformation.h"

#include <algorithm>
#include <charconv>

#include "effects/CameraBlurCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "state/FreshRecords.h"
#include "state/StaticThings.h"
#include "state/StringTable.h"

PlayerInformation::PlayerInformation() : pfl(StaticThings::profile) {}

std::string PlayerInformation::RankText(float rank) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rank);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Cuts instead of rounding: 12.3456 becomes 12.34.
    if (text.size() > 5) text.resize(5);
    return text;
}

void PlayerInformation::Start() {
    cameraBlurCapture = GetComponent<CameraBlurCapture>();
    if (Username) {
        Username->SetCharacterLimit(kNameLimit);
        Username->SetTextWithoutNotify(StaticThings::profile.username);
    }
    if (Coins) Coins->SetText(std::to_string(StaticThings::profile.coins));

    rank = 0;
    sc.clear();
    for (const SongSave& song : ReadFreshSave().Scores) sc.insert(sc.end(), song.scores.begin(), song.scores.end());
    // The sum below relies on this order to take the ten best; equal ranks keep their order from
    // the save.
    std::stable_sort(sc.begin(), sc.end(), [](const Score& a, const Score& b) { return a.rank > b.rank; });
    float sum = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(10, sc.size()); ++i) sum += sc[i].rank;
    // The divisor stays ten with fewer scores, so missing ones count as 0: ranks 12, 9 and 6 give
    // 2.7.
    rank = sum / 10;
    // The label's present text stays in front of the value, so running this again would append a
    // second one.
    if (RankingScore) RankingScore->SetText(RankingScore->text() + RankText(rank) + kRankSuffix);
}

void PlayerInformation::Refresh() {
    if (Coins) Coins->SetText(std::to_string(ReadFreshProfile().coins));
}

void PlayerInformation::Rename() {
    if (!Username) return;
    StaticThings::profile.username = Username->text();
    // The new name stays in the shared profile either way; after a stopped start-up load that
    // profile is not written over the stored one.
    if (!StaticThings::contentError.empty()) {
        engine::Log::Error("not storing the name: the start-up load stopped (" + StaticThings::contentError + ")");
        return;
    }
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(StaticThings::profile));
}

void PlayerInformation::Click() {
    if (!CanClick || !PlayerBoard || Initialized) return;
    engine::GameObject& board = scene().Instantiate(*PlayerBoard);
    Initialized = &board;
    const auto& children = board.transform().children();
    // Children are found by position, so the order in the board's template matters; a missing one
    // is skipped.
    auto* picture = !children.empty() ? children[0]->gameObject().GetComponent<engine::RawImage>() : nullptr;
    if (picture) {
        if (cameraBlurCapture) {
            cameraBlurCapture->CaptureAndBlur();
            picture->texture = cameraBlurCapture->BlurredTexture();
        }
        engine::Tweens::Fade(picture, &picture->color, 1.0f, kFadeSeconds);
    }
    auto* close = children.size() > 1 ? children[1]->gameObject().GetComponent<engine::Button>() : nullptr;
    if (close) close->onClick.AddListener([this] { Exit(); });
}

void PlayerInformation::Exit() {
    engine::GameObject* board = Initialized.Get();
    if (!board) return;
    const auto& children = board->transform().children();
    if (auto* picture = !children.empty() ? children[0]->gameObject().GetComponent<engine::RawImage>() : nullptr)
        engine::Tweens::Fade(picture, &picture->color, 0.0f, kFadeSeconds);
    // The delay equals the fade's length, so the board lasts until its picture has faded.
    scene().Destroy(*board, kFadeSeconds);
    // Cleared at once, not when the board goes: a second Exit does nothing, and Click may open a
    // new board during the fade.
    Initialized = nullptr;
}

void MainManager::Start() {
    const StringTable strings = StringTable::Load(StaticThings::profile.Language);
    if (!LastPlay) return;
    // The loop runs to the end, so the last song with a matching path sets the text; without a
    // match it stays unchanged.
    for (const auto& song : StaticThings::ChapterList.SongInfos) {
        if (song.FilePath != StaticThings::choosedChart) continue;
        LastPlay->SetText(song.Name + "  <color=#FF7200>  [ </color><color=#212121>" + strings.Line(7) +
                          "</color><color=#FF7200> ]</color>");
    }
}
