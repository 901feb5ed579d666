/*
 * Holds back the title screen's touch to start until consent is stored. CheckBeforeLoad decides
 * from didAcceptPolicy, which Start reads once; Store changes that copy along with the preference
 * entry, so the next touch acts on the new answer.
 */
#include "shell/PrivatePolicy.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "shell/OpenForFirstTime.h"
#include "state/StaticThings.h"
#include "state/StoredWrites.h"

void PrivatePolicy::Start() { didAcceptPolicy = engine::PlayerPrefs::GetString(kPolicyKey); }

void PrivatePolicy::CheckBeforeLoad() {
    // Only the exact text "true" passes, so an absent entry counts as a refusal.
    if (didAcceptPolicy == "true") {
        if (oftft) oftft->TouchToStart();
        return;
    }
    ShowPanels(true);
}

void PrivatePolicy::Agree() {
    Store("true");
    ShowPanels(false);
}

void PrivatePolicy::Refuse() {
    Store("false");
    ShowPanels(false);
    if (auto* state = scene().FindObjectOfType<StaticThings>()) state->SendMessage(kRefusedNotice, kRefusedNoticeSeconds);
}

void PrivatePolicy::Store(const char* value) {
    didAcceptPolicy = value;
    engine::PlayerPrefs::SetString(kPolicyKey, value);
    tovarin::SaveStoredState();  // a failure is kept, retried and told
}

void PrivatePolicy::ShowPanels(bool shown) {
    if (pvc) pvc->SetActive(shown);
    if (agr) agr->SetActive(shown);
}
