#pragma once
// The plot map of the story screen: grants the plots that have been earned when the screen
// starts, and builds the map of one story chapter on request.
//
// Unlocking (once per entry into the screen): a plot's Rewards open once its song has a score
// of at least 45000000 on difficulty 0, 1 or 2 in the stored save record. Each plot opened
// this way is stored in the profile ("Profile"), announced with the toast "解锁了新的剧情" for
// 5 s and marked with a red dot; one already open is neither announced nor marked. The names
// "Lok" and "Kez" open plots 17 and 19 in the same way (Chapter3Unlock).
//
// Generate builds the nodes of chapter ChapterID: one per branch whose plot is open in the
// shared-state profile, named "Plotbutton [" + branch index + "]" and placed at
// (x − 1200, y) of the branch's Position, with lines to the open children. The nodes of the
// previous Generate go.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "state/PlotRoot.h"
#include "state/Profile.h"

class GeneratePlots : public engine::Component {
public:
    /// Best score on difficulty 0, 1 or 2 that opens a plot's rewards.
    static constexpr int kRewardScore = 45'000'000;
    static constexpr const char* kUnlockMessage = "解锁了新的剧情";
    static constexpr float kUnlockMessageSeconds = 5;
    /// Map x of a branch is its Position x minus this.
    static constexpr float kMapOffsetX = 1200;

    /// The map's content layer: nodes are made as its children.
    engine::Handle<engine::GameObject> Content;
    /// The node template: a button with a PlotButtonController and a child "RedDot".
    std::shared_ptr<const engine::Template> Prefab;
    /// Story chapter number of the map.
    int ChapterID = 0;
    /// Plot.id of the node tapped last; lives for the whole process.
    inline static int ChosenPlot = 0;
    /// The story catalogue, loaded when the screen starts.
    Tovarin::PlotClass::PlotRoot pr;
    /// The map of the current screen.
    inline static GeneratePlots* gp = nullptr;
    /// The nodes made by the last Generate.
    std::vector<engine::Handle<engine::GameObject>> buttonList;

    void Awake() override { gp = this; }
    /// Unlocking (see the top of this file).
    void Start() override;
    void OnDestroy() override;

    void Generate();
    /// Opens plot 17 for "Lok" and plot 19 for "Kez" (once each) in the stored profile read by
    /// the start.
    void Chapter3Unlock();

    void SendMessage(std::string str, float time);
    engine::Coroutine MSGStopTime(std::string str, float time);

    /// Whether the shared-state profile has plot `id` open.
    static bool IsOpen(int id);

    static void ResetStatics() {
        ChosenPlot = 0;
        gp = nullptr;
    }

private:
    /// Opens plot `plot` in `stored` and in the shared-state profile; false when it was open.
    bool Open(Profile& stored, int plot);
    void Announce();

    std::optional<Profile> stored_;  // the stored profile while the start runs
};
