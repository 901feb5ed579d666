#include "shell/OpenForFirstTime.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/tween/Tweens.h"
#include "shell/BootIntroduction.h"
#include "shell/SceneTransitions.h"
#include "shell/ToScene.h"
#include "state/StaticThings.h"
#include "state/StoredWrites.h"

namespace {

bool HasTag(const Profile& profile, std::string_view tag) {
    return std::find(profile.Tags.begin(), profile.Tags.end(), tag) != profile.Tags.end();
}

}  // namespace

void OpenForFirstTime::Start() {
    preTest = engine::Tweens::LocalMoveX(transform(), 0, 0);
    Button = scene().FindIncludingInactive(kCoverName);
    ifIntro = HasTag(StaticThings::profile, kFirstRunTag);
}

void OpenForFirstTime::TouchToStart() {
    if (!ifIntro) return FirstRun();
    auto* toMain = Button ? Button->GetComponent<ToMain>() : nullptr;
    if (toMain == nullptr) {
        engine::Log::Error("OpenForFirstTime: no ToMain on \"Load\"");
        return;
    }
    toMain->OnClick();
}

void OpenForFirstTime::FirstRun() {
    // The stored profile is the one to change; the start-up load has written it. Should it
    // not parse, the shared state's copy (the same record) is the base.
    Profile profile = StaticThings::profile;
    if (auto stored = engine::ParseRecord<Profile>(engine::PlayerPrefs::GetString("Profile"), "Profile")) {
        profile = std::move(*stored);
    } else {
        engine::Log::Warning("OpenForFirstTime: the stored profile cannot be read (" + stored.error() +
                             "); adding the tag to the loaded one");
    }
    if (!HasTag(profile, kFirstRunTag)) profile.Tags.emplace_back(kFirstRunTag);
    // The introduction stays open on chapter I's wheel (EASY and NORMAL), so a player whose
    // first try does not yet open song 0 can practise and earn coins instead of finding every
    // song locked.
    const auto intro = static_cast<std::size_t>(BootIntroduction::kSongID);
    if (intro < profile.Unlocked.size() && profile.Unlocked[intro] < kIntroductionLevel)
        profile.Unlocked[intro] = kIntroductionLevel;
    StaticThings::profile = std::move(profile);

    auto* state = GetComponent<StaticThings>();
    if (state != nullptr) {
        state->SaveProfile();
    } else {
        engine::PlayerPrefs::SetString("Profile", engine::ToJson(StaticThings::profile));
        tovarin::SaveStoredState();  // a failure is kept, retried and told
    }
    if (auto* boot = GetComponent<BootIntroduction>()) boot->Boot();
    if (state != nullptr) state->SaveSettings();

    auto* toScene = Button ? Button->GetComponent<ToScene>() : nullptr;
    if (toScene == nullptr) {
        engine::Log::Error("OpenForFirstTime: no ToScene on \"Load\"");
        return;
    }
    toScene->Goto(kPlayingBuildIndex);
}
