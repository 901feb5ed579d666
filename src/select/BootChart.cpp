/*
 * Copies the component's own fields into StaticThings as the chosen chart, then takes one of two
 * ways. Outside loading mode it only leaves a redirection behind; in loading mode it fills the
 * panel objects that Awake found and fires the click event of "ToPlay". Awake must therefore have
 * run with isLoading already set, or the panel stays unfilled.
 */
#include "select/BootChart.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "select/Chosen.h"
#include "select/ReadChartList.h"
#include "state/StaticThings.h"

namespace {

template <class T>
T* Found(engine::Scene& s, const char* path) {
    engine::GameObject* g = s.FindIncludingInactive(path);
    return g ? g->GetComponent<T>() : nullptr;
}

}  // namespace

std::shared_ptr<engine::Texture> BootChart::ChartPicture(std::string_view chart) {
    engine::ContentStore* store = engine::ContentStore::Current();
    const std::string path = "Charts/" + std::string(chart) + "/bg";
    // Resolve is asked first so that a chart without a picture gives null before Load is tried. An
    // empty name is refused too, as it would form the path "Charts//bg".
    if (!store || chart.empty() || !store->Resolve(path, std::vector<std::string>{".png"})) return nullptr;
    return store->Load<engine::Texture>(path);
}

void BootChart::Awake() {
    if (!isLoading) return;
    engine::Scene& s = scene();
    PanelTitle = Found<engine::Text>(s, "Canvas/Panel/TitleOfSong");
    PanelIlluster = Found<engine::Text>(s, "Canvas/Panel/Illuster");
    PanelIllust = Found<engine::RawImage>(s, "Canvas/Panel/Mask/Illustration");
    PanelIllust_Blur = Found<engine::RawImage>(s, "Canvas/Panel/Illustration_blur");
}

void BootChart::Boot() {
    StaticThings::chartDisplayName = chartDisplayName;
    StaticThings::choosedChart = choosedChart;
    StaticThings::chosenSongID = chosenSongID;
    StaticThings::songLevel = static_cast<float>(songLevel);
    StaticThings::difficulty = difficulty;
    StaticThings::displayName = displayName;

    if (!isLoading) {
        StaticThings::ToScene = ToScene;
        return;
    }
    // Must come before the click: while CanStore is true, Chosen::Update and the focused tile
    // write the wheel's song and difficulty over the choice made above.
    Chosen::SetStore(false);
    if (auto picture = ChartPicture(choosedChart)) {
        if (auto* p = PanelIllust.Get()) p->texture = picture;
        if (auto* p = PanelIllust_Blur.Get()) p->texture = picture;
    }
    const Tovarin::SongList::ClassSongInfo* song = ReadChartList::Song(chosenSongID);
    // An id that the catalogue does not know leaves just "Illust: " on the panel.
    if (auto* t = PanelIlluster.Get()) t->SetText("Illust: " + (song ? song->Painter : std::string()));
    if (auto* t = PanelTitle.Get()) t->SetText(chartDisplayName);
    // The event is invoked directly, without asking IsInteractable(), which Chosen::Update sets
    // from the song focused on the wheel and not from this chart.
    if (engine::GameObject* play = scene().Find("ToPlay"))
        if (auto* button = play->GetComponent<engine::Button>()) button->onClick.Invoke();
}
