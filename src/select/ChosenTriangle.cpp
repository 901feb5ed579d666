/*
 * Keeps one wheel tile in step with the focus and the difficulty. Enabling the tile subscribes its
 * two handlers to static events, and Start resolves the scene objects and then runs both handlers
 * once, so a new tile is right before any event arrives. The selection handler loads the picture,
 * switches the highlight, publishes the chosen song and restarts the move; the difficulty handler
 * refreshes the level text and rank picture. Both remember what they last showed, so frequent
 * events stay cheap. Start reads triangleID and triangleNumber, so the wheel has to fill them in
 * before it runs.
 */
#include "select/ChosenTriangle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/storage/ContentStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "select/Chosen.h"
#include "select/DifficulttiesSegments.h"
#include "select/ReadChartList.h"
#include "select/SongData.h"
#include "state/StaticThings.h"

namespace {

constexpr float kHighlightSeconds = 0.5f;
constexpr float kMoveSeconds = 3.6f;
/// The tile's picture fills this height in world units (the tile's own height).
constexpr float kPictureHeight = 1.4f;

// Gives null both when the path leads nowhere and when the object has no such component, so
// callers test a single pointer.
template <class T>
T* ChildComponent(engine::Transform& t, std::string_view path) {
    engine::Transform* child = t.Find(path);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}

template <class T>
T* SceneComponent(engine::Scene& s, std::string_view path) {
    engine::GameObject* g = s.FindIncludingInactive(path);
    return g ? g->GetComponent<T>() : nullptr;
}

}  // namespace

// The handlers capture `this` in static events that outlive the tile. They are registered under
// the tile's address so that OnDisable can remove exactly these two; left behind, they would run
// on a destroyed tile.
void ChosenTriangle::OnEnable() {
    OnTriangleChanged.Add(this, [this](int n) { SelectionChanged(n); });
    OnDiffChanged.Add(this, [this](int n) { DifficultyChanged(n); });
}

void ChosenTriangle::OnDisable() {
    OnTriangleChanged.Remove(this);
    OnDiffChanged.Remove(this);
}

// Derived from the shared wheel position on each call and not stored, so one write to chosenNumber
// moves the focus for all tiles at once.
bool ChosenTriangle::focused() const { return triangleNumber == Chosen::chosenNumber; }

void ChosenTriangle::Start() {
    engine::Scene& s = scene();
    if (engine::GameObject* pool = s.FindIncludingInactive("Trianglespool")) transform().SetParent(&pool->transform(), true);

    const Tovarin::SongList::ClassSongInfo& entry = SongOrEmpty(triangleID);
    chart = entry.FilePath;
    songTitle = entry.Name;
    composer = entry.Composer;

    picture_ = ChildComponent<engine::SpriteRenderer>(transform(), "Images");
    backing_ = ChildComponent<engine::SpriteRenderer>(transform(), "SelectedSongsBackground");
    title_ = ChildComponent<engine::Text>(transform(), "Text/SongTitle");
    if (title_) title_->SetText(songTitle);
    if (comp) comp->SetText(composer);

    illustration = SceneComponent<engine::RawImage>(s, "Illustration");
    PanelIllust = SceneComponent<engine::RawImage>(s, "Canvas/Panel/Mask/Illustration");
    PanelIllust_Blur = SceneComponent<engine::RawImage>(s, "Canvas/Panel/Illustration_blur");
    segments_ = SceneComponent<DifficulttiesSegments>(s, "3dUI/backPanel/DifficultyPanel/Difficulties");
    transform().SetLocalEulerAngles({});
    isColorChanged = false;

    // Both handlers ignore their argument, so the 0 carries no meaning.
    SelectionChanged(0);
    DifficultyChanged(0);
}

void ChosenTriangle::LoadPicture() {
    // Set before the early returns, so a song without a picture is looked up once per tile and not
    // on each event.
    pictureTried_ = true;
    const std::string path = "Charts/" + chart + "/bg";
    engine::ContentStore* store = engine::ContentStore::Current();
    if (!store || !store->Resolve(path, std::vector<std::string>{".png"})) return;  // a song without a picture
    ToImage = store->Load<engine::Texture>(path);
    if (!ToImage) return;
    KeepPicture(ToImage);
    // The last argument is pixels per world unit: a picture 700 pixels high gives 700 / 1.4 = 500,
    // so it stands 1.4 units tall whatever its resolution. The lower bound of 1 keeps the scale
    // above zero.
    ToImageToSprite = engine::Sprite::Create(
        ToImage, engine::Rect{0, 0, static_cast<float>(ToImage->width()), static_cast<float>(ToImage->height())},
        {0.5f, 0.5f}, static_cast<float>(std::max(1, ToImage->height())) / kPictureHeight);
    if (picture_) picture_->sprite = ToImageToSprite;
}

void ChosenTriangle::KeepPicture(const std::shared_ptr<engine::Texture>& picture) {
    // Held here, the content store keeps the picture (and the renderer its GPU copy, within
    // its budget) when the screen is left.
    std::erase(keptPictures_, picture);
    // As an equal entry was erased first, a picture loaded again moves to the front instead of
    // taking a second place.
    keptPictures_.push_front(picture);
    // A call adds at most one entry, so dropping one is enough: with 17 kept, the eighteenth
    // pushes out the oldest.
    if (keptPictures_.size() > kKeptPictures) keptPictures_.pop_back();
}

// A tile without a picture assigns null here, which clears the previous song's picture from the
// target.
void ChosenTriangle::ShowPicture(engine::RawImage* target) const {
    if (target && target->texture != ToImage) target->texture = ToImage;
}

void ChosenTriangle::SelectionChanged(int /*num*/) {
    // With the focus at 10, tiles 2 to 18 load. A tile further off tries again on later events,
    // once the focus has come near enough.
    if (!pictureTried_ && std::abs(triangleNumber - Chosen::chosenNumber) <= kPictureRange) LoadPicture();
    if (focused()) {
        // The flag lets the tints start only when the focus is gained or lost; otherwise each
        // event would restart them.
        if (!isColorChanged) {
            if (title_) engine::Tweens::Tint(*title_, &title_->color, engine::Color::White(), kHighlightSeconds);
            if (comp) engine::Tweens::Tint(*comp, &comp->color, engine::Color::White(), kHighlightSeconds);
            if (backing_) engine::Tweens::Fade(*backing_, &backing_->color, 1.0f, kHighlightSeconds);
            isColorChanged = true;
        }
        IsGoingTo = {3, 0, 3};
        IsRotatingTo = 0;
        if (Chosen::CanStore) {
            StaticThings::choosedChart = chart;
            // The id is stored before Refresh, which looks the song up by it. The comparison
            // limits the refresh to a real change of song.
            if (triangleID != StaticThings::chosenSongID) {
                StaticThings::chosenSongID = triangleID;
                if (segments_) segments_->Refresh();
            }
            ShowPicture(PanelIllust);
            ShowPicture(PanelIllust_Blur);
        }
        ShowPicture(illustration);
    } else {
        if (isColorChanged) {
            if (title_) engine::Tweens::Tint(*title_, &title_->color, engine::Color::Black(), kHighlightSeconds);
            if (comp) engine::Tweens::Tint(*comp, &comp->color, engine::Color::Black(), kHighlightSeconds);
            if (backing_) engine::Tweens::Fade(*backing_, &backing_->color, 0.0f, kHighlightSeconds);
            isColorChanged = false;
        }
        UpdateTargets();
    }
    // Each call takes over from the move before, from where the tile stands; a tile at its
    // place starts none.
    move_.Kill();
    const engine::Vector3 at = transform().localPosition();
    // The limit is on the squared distance, so it means about 0.00001 units. Within it the tile is
    // set exactly on its target, and later events then find nothing to move.
    if ((at - IsGoingTo).SqrMagnitude() < 1e-10f) {
        if (at != IsGoingTo) transform().SetLocalPosition(IsGoingTo);
        return;
    }
    move_ = engine::Tweens::LocalMove(transform(), IsGoingTo, kMoveSeconds).SetEase(engine::Ease::OutCirc);
}

void ChosenTriangle::UpdateTargets() {
    // With the focus at 3, tile 5 goes to y = -3 and tile 2 to y = 1.5, so higher positions lie
    // further down.
    IsGoingTo = {3, -1.5f * static_cast<float>(triangleNumber - Chosen::chosenNumber), 7};
    IsRotatingTo = 0;
}

void ChosenTriangle::UpdateLevelText() {
    // Starts at -1, which no difficulty equals, so the first call fills the text.
    if (!difint || shownDifficulty_ == Chosen::difficulty) return;
    shownDifficulty_ = Chosen::difficulty;
    const Tovarin::SongList::ClassDiff* diff = DiffOf(SongOrEmpty(triangleID), Chosen::difficulty);
    difint->SetText(diff ? LevelText(diff->Fixed) : std::string());
}

void ChosenTriangle::DifficultyChanged(int /*num*/) {
    UpdateLevelText();
    if (!Judgement) return;
    // The rank follows the shared difficulty, whereas the level text above follows
    // Chosen::difficulty.
    const int d = StaticThings::difficulty;
    const Score s = StoredScore(StaticThings::save, triangleID, d);
    if (s.score == shownScore_ && s.maxCombo == shownCombo_ && d == shownRankDifficulty_) return;
    shownScore_ = s.score;
    shownCombo_ = s.maxCombo;
    shownRankDifficulty_ = d;
    // An unranked score hides the picture through its alpha; the object itself stays active.
    Judgement->color = {1, 1, 1, TileShowsRank(s.score) ? 1.0f : 0.0f};
    if (Chosen::chosen) {
        const Chosen::SpritePtr& sprite = Chosen::chosen->SpriteFor(RankFor(s.score, s.maxCombo));
        if (sprite) Judgement->sprite = *sprite;
        else Judgement->sprite.reset();
    }
}

void ChosenTriangle::SelectThis() {
    if (!focused()) {
        Chosen::chosenNumber = triangleNumber;
        auto* wheel = scene().FindObjectOfType<ReadChartList>();
        const Tovarin::SongList::ClassSongInfo* entry = wheel ? wheel->EntryAt(Chosen::chosenNumber) : nullptr;
        if (entry && Chosen::chosen) {
            // The clip has to be stored before ChangePlayingMusic, which plays whatever
            // SongSelected holds. When the wheel has no entry at this position, the current
            // preview is left alone.
            Chosen::SongSelected = Chosen::LoadPreview(entry->FilePath);
            Chosen::chosen->ChangePlayingMusic();
        }
        return;
    }
    if (auto* play = SceneComponent<engine::Button>(scene(), "Canvas/ToPlay"); play && play->IsInteractable()) play->Press();
}

void ChosenTriangle::EUpdate() {
    shownDifficulty_ = -1;
    UpdateLevelText();
    if (focused()) {
        IsGoingTo = {3, 0, 3};
        IsRotatingTo = 0;
    } else {
        UpdateTargets();
    }
    const engine::Vector3 at = transform().localPosition();
    // Covers an eleventh of the remaining way per call: 11 units away becomes 10, then about 9.09.
    // The speed therefore depends on how often it is called, not on time.
    transform().SetLocalPosition(at + (IsGoingTo - at) / 11.0f);
    engine::Vector3 euler = transform().localEulerAngles();
    euler.z += (static_cast<float>(IsRotatingTo) - euler.z) / 11.0f;
    transform().SetLocalEulerAngles(euler);
}

// Static members survive the screen, so handlers and the shared ownership of the kept pictures
// have to be dropped explicitly.
void ChosenTriangle::ResetStatics() {
    OnTriangleChanged.Clear();
    OnDiffChanged.Clear();
    keptPictures_.clear();
}
