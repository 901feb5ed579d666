/*
 * Builds the menu's player card and companion figure, and the two overlays reached from the card:
 * the player board and, above it, the character chooser. BuildPlayerArea creates the labels, then
 * passes handles to them into the board's template, which also holds the chooser's; a template's
 * function makes its objects only when it is instantiated and reads the profile then. The selected
 * character and skin are shared through StaticThings, and leaving the chooser saves them and
 * refreshes the companion. BuildCompanion has to run before BuildPlayerArea, which looks up the
 * figure inside it.
 */
#include "scenes/MainProfile.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "effects/AnimateExecutor.h"
#include "effects/CameraBlurCapture.h"
#include "effects/FitScreenQuad.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/storage/ContentStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/CharacterChooser.h"
#include "profile/PlayerInformation.h"
#include "scenes/GameController.h"
#include "scenes/MainArt.h"
#include "scenes/SongChooseArt.h"
#include "scenes/SongChooseLayout.h"
#include "state/StaticThings.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Handle;
using engine::Scene;
using engine::TextAnchor;
using engine::Vector2;
using namespace palette;

/// The scene text of the ranking label, before the value.
constexpr const char* kRankingLead = "排名  ";
/// The last-played line before any song was played.
constexpr const char* kNoLastPlay = "还没有游玩记录";
/// Drawing orders of the board and the chooser, above the menu.
constexpr int kBoardOrder = 40;
// Higher than kBoardOrder because the chooser opens from the board, which stays in place
// underneath it.
constexpr int kChooserOrder = 50;
/// World units from the main camera to its backdrop square: behind the farthest floating shape.
constexpr float kCaptureBackdropDistance = 150;
/// The character on the chooser's stage. Its pivot sits low in its box: the list's height
/// offsets (a little below zero, -30 to -50) and scales (about 1) count from there, so every
/// figure stands on the stage's floor with its head inside the stage, at both shapes.
constexpr UIBox kStageFigure = Fill().WithPivot({0.5f, 0.405f}).InsetX(16, 16).InsetY(24, 24);

/// On a character button: lights its face while its character is the selected one.
class ChosenMark final : public engine::Component {
public:
    // Index in the character list, the same number the CharacterButton beside it gets.
    int id = 0;
    Handle<engine::Image> face;
    // Compares with the profile on every frame, so a new pick lights one button and dims the
    // former one without the buttons knowing of each other. The face's colour is overwritten each
    // time, so a colour set elsewhere would not last.
    void LateUpdate() override {
        if (face) face->color = StaticThings::profile.SelectedCharacters == id ? kBlue.WithAlpha(0.55f) : kGlass;
    }
};

/// Runs `action` when Escape (or a phone's back button) is pressed: the way out of an overlay.
class EscapeCloses final : public engine::Component {
public:
    std::function<void()> action;
    // Each living EscapeCloses polls the same key, so an overlay that can lie under another has to
    // check for that in its own action, as the board's does. An empty action is skipped.
    void Update() override {
        if (action && engine::Input::GetKeyDown(engine::KeyCode::Escape)) action();
    }
};

/// Keeps a FitScreenQuad's square covering the view on screens taller than wide as well: the
/// square takes the view's width, which there is less than its height.
class CoverTallView final : public engine::Component {
public:
    void Update() override {
        auto* fit = GetComponent<FitScreenQuad>();
        engine::Camera* cam = engine::Camera::main(scene());
        if (!fit || !cam) return;
        const float aspect = cam->aspect();
        // At an aspect of 0.5 the view is twice as high as wide, so the factor becomes 1 / 0.5 = 2
        // and the square reaches the top and bottom. Landscape and square views keep 1, and so
        // does an aspect of 0, which must not be divided by.
        fit->scaleFactor = aspect > 0 && aspect < 1 ? 1 / aspect : 1;
    }
};

/// A control: a glass face that takes the tap, with a centred caption.
engine::Button& Control(Scene& s, GameObject& g, const SongChooseArt& shared, const std::string& caption, int size,
                        Color face = kGlass, const UIBox& captionBox = Fill()) {
    // The picture, the tap area and the Button all sit on `g` itself, so the caller places `g` in
    // the layout and adds its listeners to the returned button.
    Picture(g, shared.panel, face, Hits::Take);
    Label(UIObject(s, "Label", g.transform(), captionBox), caption, size, TextAnchor::MiddleCenter).bold = true;
    return g.AddComponent<engine::Button>();
}

engine::Text& Line(Scene& s, engine::Transform& parent, const std::string& name, const UIBox& box, const std::string& text,
                   int size, Color color = kText) {
    return Label(UIObject(s, name, parent, box), text, size, TextAnchor::MiddleLeft, color);
}

/// The character chooser panel, made when "Characters" is tapped and gone when it is left.
std::shared_ptr<engine::Template> ChooserTemplate(const SongChooseArt& shared, const MainArt& own,
                                                  Handle<LoadCharacter> companion) {
    // `shared` and `own` are captured by reference and used at each opening, so both must outlive
    // the template; BuildMain keeps them with the scene's assets. The companion travels as a
    // handle, which is tested again before use.
    return std::make_shared<engine::Template>(engine::Template{"CharacterPanel", [&shared, &own, companion](GameObject& root) {
        Scene& s = root.scene();
        ShapeLayout& layout = MakeScreenCanvas(root, kChooserOrder);
        engine::Transform& c = root.transform();
        const ChooserPlan wide = PlanChooser(ScreenShape::Wide), tall = PlanChooser(ScreenShape::Tall);

        // Covers the whole screen and takes hits, so that taps beside the controls do not reach
        // the board below.
        Picture(UIObject(s, "Shade", c, Fill()), nullptr, kInk, Hits::Take);
        GameObject& back = UIObject(s, "Back", c, wide.back);
        Picture(back, shared.panel, kGlass, Hits::Take);
        Picture(UIObject(s, "Icon", back.transform(), At({-2, 0}, {44, 44})), own.backIcon);
        // The box given at creation is only a start. Place records one box per shape, and the
        // Apply call at the end of the function puts the right one in force; the other parts of
        // the panel follow the same pattern.
        layout.Place(back, wide.back, tall.back);
        GameObject& title = UIObject(s, "Title", c, wide.title);
        Label(title, "角色  ·  CHARACTERS", 40, TextAnchor::MiddleLeft).bold = true;
        layout.Place(title, wide.title, tall.title);

        GameObject& stage = UIObject(s, "Stage", c, wide.stage);
        Picture(stage, shared.panel, kGlass);
        // Stretched inside the stage with margins of 16 and 24, so only the stage needs a box per
        // shape: the figure's area becomes 308 × 472 on wide screens and 288 × 392 on tall ones.
        GameObject& figure = UIObject(s, "Character", stage.transform(), kStageFigure);
        figure.AddComponent<engine::Image>().preserveAspect = true;
        figure.GetComponent<engine::Image>()->raycastTarget = false;
        auto& chooser = figure.AddComponent<CharacterChooser>();
        layout.Place(stage, wide.stage, tall.stage);

        GameObject& name = UIObject(s, "Character_Name_Text", c, wide.name);
        Label(name, "", 52, TextAnchor::MiddleLeft).bold = true;
        layout.Place(name, wide.name, tall.name);

        GameObject& bubble = UIObject(s, "Bubble", c, wide.bubble);
        Picture(bubble, shared.panel, kPlate);
        engine::Transform& b = bubble.transform();
        Line(s, b, "talking-contain", Row(1, 40).WithPivot(Anchor::TopLeft).InsetX(24, 24).Moved({0, -14}), "", 22, kViolet)
            .bold = true;
        // The upper inset of 56 clears the heading line, which is 40 high and starts 14 below the
        // bubble's top, so it ends at 54.
        auto& said = Line(s, b, "talking-containing", Fill().InsetX(24, 24).InsetY(16, 56), "", 26, kInk);
        said.alignment = TextAnchor::UpperLeft;
        said.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
        layout.Place(bubble, wide.bubble, tall.bubble);

        GameObject& skin = UIObject(s, "ChangeSkin", c, wide.skin);
        // The caption's box stops 90 short of the right edge to leave room for the skin count.
        engine::Button& skinButton =
            Control(s, skin, shared, "换装  ·  SKIN", 28, kViolet.WithAlpha(0.85f), Fill().InsetX(0, 90));
        GameObject& count = UIObject(s, "Count", skin.transform(), Pinned(Anchor::Right, {-18, 0}, {80, 40}));
        Label(count, "", 22, TextAnchor::MiddleRight, kText);
        Handle<CharacterChooser> chooserHandle = &chooser;
        // CharaSkin counts from 0 and the label from 1, so the first of three skins reads "1 / 3".
        // A character without skins gets an empty label, not "1 / 0".
        count.AddComponent<LiveLabel>().text = [chooserHandle] {
            if (!chooserHandle || chooserHandle->sc.skins.empty()) return std::string();
            return std::to_string(StaticThings::CharaSkin + 1) + " / " + std::to_string(chooserHandle->sc.skins.size());
        };
        chooser.ChangeSkin = &skinButton;
        skinButton.onClick.AddListener([chooserHandle] {
            if (chooserHandle) chooserHandle->CharacterChangeSkin();
        });
        layout.Place(skin, wide.skin, tall.skin);

        // One button per character of the list, in a grid.
        GameObject& grid = UIObject(s, "Characters", c, wide.buttons);
        layout.Place(grid, wide.buttons, tall.buttons);
        // Read once per opening, in the profile's current language. A character's position in this
        // list is its id, so the order of the list must agree with the stored SelectedCharacters.
        const TmpClassCharacter list = LoadCharacterList(StaticThings::profile.Language);
        const int n = static_cast<int>(list.Clist.size());
        std::vector<GameObject*> buttons;
        for (int i = 0; i < n; ++i) {
            const ClassCharacter& character = list.Clist[static_cast<std::size_t>(i)];
            // Every button starts in the grid's centre; the onShape function below spreads them
            // out.
            GameObject& g = UIObject(s, "CharacterButton [" + std::to_string(i) + "]", grid.transform(), At({}, wide.buttonSize));
            engine::Image& face = Picture(g, shared.panel, kGlass, Hits::Take);
            // The 36 units kept free at the bottom hold the name, a row 32 high raised by 4.
            GameObject& portrait = UIObject(s, "Portrait", g.transform(), Inset(8, 36, 8, 8));
            auto& picture = portrait.AddComponent<engine::Image>();
            picture.preserveAspect = true;
            picture.raycastTarget = false;
            // The portrait is the first skin in the list, whichever one is in use. With no skins,
            // or when the sprite does not load, the button still works and just has no picture.
            if (!character.skins.empty())
                if (auto sprite = engine::Resources::Load<engine::Sprite>(character.skins.front())) picture.sprite = *sprite;
            Label(UIObject(s, "Name", g.transform(), Row(0, 32).WithPivot(Anchor::Bottom).Moved({0, 4})), character.name, 20,
                  TextAnchor::MiddleCenter)
                .bold = true;
            auto& pick = g.AddComponent<CharacterButton>();
            pick.id = i;
            auto& mark = g.AddComponent<ChosenMark>();
            mark.id = i;
            mark.face = &face;
            Handle<CharacterButton> pickHandle = &pick;
            g.AddComponent<engine::Button>().onClick.AddListener([pickHandle, chooserHandle] {
                if (!pickHandle) return;
                pickHandle->ChooseCharacter();
                if (chooserHandle) chooserHandle->LoadCharater();  // show the new pick at once
            });
            // Kept as plain pointers by the layout's onShape function. The buttons live under the
            // same root as the layout, so none of them may be destroyed on its own while the panel
            // is open.
            buttons.push_back(&g);
        }
        // The grid's cells follow the shape: `columns` per row, centred.
        layout.onShape = [buttons, n](ScreenShape shape) {
            const ChooserPlan plan = PlanChooser(shape);
            // Rounds up, so a partly filled last row counts: 5 characters in 3 columns give (5 +
            // 2) / 3 = 2 rows.
            const int rows = (n + plan.columns - 1) / plan.columns;
            const Vector2 cell = plan.buttonSize + Vector2{16, 16};
            for (int i = 0; i < n; ++i) {
                const int row = i / plan.columns, col = i % plan.columns;
                // Buttons in this row, fewer in the last one, so that each row is centred by its
                // own length. With 5 characters in 3 columns, row 1 holds min(3, 5 - 3) = 2.
                const int inRow = std::min(plan.columns, n - row * plan.columns);
                // Offsets from the grid's centre, with y pointing up. With 200 × 200 buttons a
                // cell is 216 × 216: 5 characters in 3 columns put row 0 at x -216, 0 and 216 with
                // y 108, and row 1 at x -108 and 108 with y -108.
                const Vector2 at{(static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * cell.x,
                                 (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * cell.y};
                Place(*buttons[static_cast<std::size_t>(i)], At(at, plan.buttonSize));
            }
        };

        // Leaving stores the skin and shows the choice on the menu's companion.
        Handle<GameObject> panel = &root;
        // Shared by the back button and Escape. Saving and refreshing the companion come before
        // Destroy, since the scene is reached through the panel. If the controller or companion is
        // gone, that step is skipped and the panel still closes.
        auto leave = [panel, companion] {
            if (!panel) return;
            if (GameObject* controller = panel->scene().FindIncludingInactive(kGameControllerName))
                if (auto* state = controller->GetComponent<StaticThings>()) state->SaveSettings();
            if (companion) companion->EnableCharacter();
            panel->scene().Destroy(*panel);
        };
        back.AddComponent<engine::Button>().onClick.AddListener(leave);
        root.AddComponent<EscapeCloses>().action = leave;
        // Comes last, once all boxes and onShape are set, so the first pass places everything, the
        // grid's cells included.
        layout.Apply();
    }});
}

/// The player board, made by PlayerInformation::Click: child 0 the blurred picture, child 1
/// the close button, then the card.
std::shared_ptr<engine::Template> BoardTemplate(const SongChooseArt& shared, const MainArt& own,
                                                std::shared_ptr<engine::Template> chooser, Handle<engine::Text> ranking,
                                                Handle<engine::Text> lastPlay) {
    // The chooser's template is held by shared pointer and so lives as long as this one. The two
    // labels come as handles, because their text is read at each opening and not when the template
    // is made.
    return std::make_shared<engine::Template>(engine::Template{"PlayerBoard", [&shared, &own, chooser, ranking,
                                                                               lastPlay](GameObject& root) {
        Scene& s = root.scene();
        ShapeLayout& layout = MakeScreenCanvas(root, kBoardOrder);
        engine::Transform& c = root.transform();
        const BoardPlan wide = PlanBoard(ScreenShape::Wide), tall = PlanBoard(ScreenShape::Tall);

        // Dimmed, so the card reads over any picture; faded in by Click.
        auto& picture = UIObject(s, "Picture", c, Fill()).AddComponent<engine::RawImage>();
        picture.color = Color{0.55f, 0.6f, 0.72f, 0};

        // Creation order decides the child index, so new parts of the board belong after this
        // button, never between it and the picture.
        GameObject& close = UIObject(s, "Close", c, wide.close);
        // Closing also shows the coins as stored (PlayerInformation::Exit comes with Click).
        Control(s, close, shared, "关闭", 26).onClick.AddListener([board = Handle<GameObject>(&root)] {
            if (!board) return;
            // The path repeats the names given in LayOutMain. If either object is renamed, the
            // lookup finds nothing and the coins are silently not refreshed.
            if (GameObject* info = board->scene().FindIncludingInactive("Canvas/PlayerInfo"))
                if (auto* player = info->GetComponent<PlayerInformation>()) player->Refresh();
        });
        layout.Place(close, wide.close, tall.close);

        GameObject& card = UIObject(s, "Card", c, wide.card);
        Picture(card, shared.panel, kCard);
        engine::Transform& k = card.transform();
        Line(s, k, "Heading", Row(1, 40).WithPivot(Anchor::TopLeft).InsetX(36, 36).Moved({0, -28}), "玩家档案  ·  PROFILE",
             20, kDim);
        Picture(UIObject(s, "Avatar", k, Pinned(Anchor::TopLeft, {36, -84}, {104, 104})), own.avatarIcon,
                Color{0.8f, 0.9f, 1, 1});
        const Profile& p = StaticThings::profile;
        // The left inset of 164 clears the avatar, which spans 36 to 140. An empty name shows the
        // same word as the card's placeholder.
        Line(s, k, "Name", Row(1, 52).WithPivot(Anchor::TopLeft).InsetX(164, 36).Moved({0, -84}),
             p.username.empty() ? "Username" : p.username, 40)
            .bold = true;
        Line(s, k, "Coins", Row(1, 34).WithPivot(Anchor::TopLeft).InsetX(164, 36).Moved({0, -146}),
             "硬币  " + std::to_string(p.coins), 24, kLightGold);
        // The area's ranking and last-played lines, as the menu shows them.
        Line(s, k, "Ranking", Row(1, 34).WithPivot(Anchor::TopLeft).InsetX(36, 36).Moved({0, -206}),
             ranking ? ranking->text() : "", 24, kDim);
        GameObject& plate = UIObject(s, "LastPlayPlate", k, Row(1, 44).WithPivot(Anchor::TopLeft).InsetX(30, 30).Moved({0, -250}));
        Picture(plate, shared.panel, kPlate);
        Line(s, plate.transform(), "LastPlay", Fill().InsetX(14, 14), lastPlay ? lastPlay->text() : "", 22, kInk);
        // Fills what the fixed rows leave: its top, 310 down, lies below the last-played plate,
        // which ends at 250 + 44 = 294, and its bottom, 120 up, lies above the button, whose top
        // is at 30 + 76 = 106. That is 50 units of text on the 480-high card and 130 on the
        // 560-high one.
        auto& intro = Line(s, k, "Introduction", Fill().InsetX(36, 36).InsetY(120, 310), p.Introduction, 22, kDim);
        intro.alignment = TextAnchor::UpperLeft;
        GameObject& characters = UIObject(s, "Characters", k, Row(0, 76).WithPivot(Anchor::Bottom).InsetX(36, 36).Moved({0, 30}));
        Handle<GameObject> board = &root;
        Control(s, characters, shared, "角色与换装  ·  CHARACTERS", 28, kBlue.WithAlpha(0.85f))
            .onClick.AddListener([board, chooser] {
                // The lookup by name prevents a second chooser while one is open, so the name must
                // stay the same as the one in ChooserTemplate.
                if (board && !board->scene().Find("CharacterPanel")) board->scene().Instantiate(*chooser);
            });
        layout.Place(card, wide.card, tall.card);
        // Escape closes the board, once the chooser above it is gone.
        root.AddComponent<EscapeCloses>().action = [board] {
            if (!board || board->scene().FindIncludingInactive("CharacterPanel")) return;
            if (GameObject* info = board->scene().FindIncludingInactive("Canvas/PlayerInfo"))
                if (auto* player = info->GetComponent<PlayerInformation>()) player->Exit();
        };
        layout.Apply();
    }});
}

}  // namespace

// The card and the close button are anchored apart and must not meet. On a wide canvas 720 high
// the card's top is 230 above the centre (-10 + 240), and the button's bottom is at 360 - 36 - 70
// = 254, which leaves 24 between them.
BoardPlan PlanBoard(ScreenShape shape) {
    if (shape == ScreenShape::Tall)
        return {.card = At({0, 0}, {640, 560}), .close = Pinned(Anchor::TopRight, {-40, -60}, {160, 76})};
    return {.card = At({0, -10}, {620, 480}), .close = Pinned(Anchor::TopRight, {-40, -36}, {150, 70})};
}

// `buttons`, `buttonSize` and `columns` depend on each other, with a gap of 16 added to each cell.
// Wide: 5 × 156 = 780 fits the width of 800, and one row of 216 the height of 280. Tall: 3 × 216 =
// 648 fits 660, and two rows, 432, fit 440. Check these sums when changing a size or adding
// characters.
ChooserPlan PlanChooser(ScreenShape shape) {
    if (shape == ScreenShape::Tall)
        return {.back = Pinned(Anchor::TopLeft, {32, -60}, {84, 84}),
                .title = Pinned(Anchor::TopLeft, {136, -64}, {540, 76}),
                // Pivoted at its centre: a character's height offset counts from there.
                .stage = Pinned(Anchor::Top, {-150, -390}, {320, 440}).WithPivot(Anchor::Centre),
                .name = Pinned(Anchor::Top, {180, -190}, {300, 70}),
                .bubble = Pinned(Anchor::Top, {180, -280}, {300, 200}),
                .skin = Pinned(Anchor::Top, {180, -520}, {300, 80}),
                .buttons = Pinned(Anchor::Top, {0, -650}, {660, 440}),
                .buttonSize = {200, 200},
                .columns = 3};
    return {.back = Pinned(Anchor::TopLeft, {36, -34}, {76, 76}),
            .title = Pinned(Anchor::TopLeft, {132, -36}, {600, 76}),
            .stage = Pinned(Anchor::Left, {60, -40}, {340, 520}),
            .name = Pinned(Anchor::TopLeft, {440, -140}, {420, 70}),
            .bubble = Pinned(Anchor::TopLeft, {440, -220}, {420, 170}),
            .skin = Pinned(Anchor::TopRight, {-60, -140}, {300, 80}),
            .buttons = Pinned(Anchor::BottomLeft, {440, 40}, {800, 280}),
            .buttonSize = {140, 200},
            .columns = 5};
}

// Gives the main camera a backdrop of its own, since its culling mask leaves out the layer that
// holds the menu's backdrop picture. Without a picture nothing is added.
void AddCaptureBackdrop(Scene& s, engine::Camera& camera, const SongChooseArt& shared) {
    if (!shared.backdrop) return;
    const auto& picture = shared.backdrop;
    const float side = static_cast<float>(std::min(picture->width(), picture->height()));
    // The largest centred square of the picture: for 1600 × 900 the side is 900 and the left edge
    // 350, so both sides lose the same amount.
    const engine::Rect square{(static_cast<float>(picture->width()) - side) / 2,
                              (static_cast<float>(picture->height()) - side) / 2, side, side};
    GameObject& quad = s.CreateGameObject("CaptureBackdrop", &camera.transform());
    // Local to the camera, so the square follows its moves. The distance has to stay below the
    // camera's far plane of 200.
    quad.transform().SetLocalPosition({0, 0, kCaptureBackdropDistance});
    auto& r = quad.AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::Create(picture, square, {0.5f, 0.5f}, side);  // one unit square
    r.sortingOrder = -100;  // under every floating shape
    quad.AddComponent<FitScreenQuad>();
    // Works on the FitScreenQuad of the same object, so the two belong together.
    quad.AddComponent<CoverTallView>();
}

// Returns the outer stage, which the caller places for each shape; the figure fills it. The
// child's name "Character" is what BuildPlayerArea searches for.
GameObject& BuildCompanion(Scene& s, engine::Transform& parent) {
    GameObject& stage = UIObject(s, "Companion", parent, Fill());
    GameObject& figure = UIObject(s, "Character", stage.transform(), Fill());
    auto& image = figure.AddComponent<engine::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    figure.AddComponent<LoadCharacter>();
    return stage;
}

void BuildPlayerArea(Scene& s, GameObject& info, GameObject& companion, const SongChooseArt& shared, const MainArt& own) {
    Picture(info, shared.panel, kGlass);
    engine::Transform& p = info.transform();
    // The tap that opens the board: the whole card but for the name field, which lies above.
    GameObject& open = UIObject(s, "Open", p, Fill());
    // Invisible but takes hits. It is created before the name field, so the field, a later
    // sibling, lies over it and gets its own taps.
    Picture(open, nullptr, Color::Clear(), Hits::Take);
    // Pivoted at its centre, so the mirroring that turns the back arrow round keeps it in the card.
    GameObject& chevron = UIObject(s, "Chevron", p, CentredAt(Anchor::TopRight, {-32, -46}, {36, 36}));
    chevron.transform().SetLocalScale({-1, 1, 1});
    Picture(chevron, own.backIcon, Color{1, 1, 1, 0.55f});
    Picture(UIObject(s, "Avatar", p, Pinned(Anchor::TopLeft, {18, -14}, {88, 88})), own.avatarIcon, Color{0.8f, 0.9f, 1, 1});

    GameObject& name = UIObject(s, "Username", p, Row(1, 44).WithPivot(Anchor::TopLeft).InsetX(124, 56).Moved({0, -16}));
    engine::Text& nameText = Label(name, "", 30, TextAnchor::MiddleLeft);
    nameText.bold = true;
    // Without this a tap on the name would fall through to "Open" and bring up the board instead
    // of editing.
    nameText.raycastTarget = true;  // the field's face
    GameObject& placeholder = UIObject(s, "Placeholder", name.transform(), Fill());
    Label(placeholder, "Username", 30, TextAnchor::MiddleLeft, kDim).bold = true;
    auto& field = name.AddComponent<engine::InputField>();
    field.textComponent = &nameText;
    field.placeholder = placeholder.GetComponent<engine::Text>();

    GameObject& coins = UIObject(s, "Coins", p, Row(1, 34).WithPivot(Anchor::TopLeft).InsetX(124, 56).Moved({0, -64}));
    Picture(UIObject(s, "Icon", coins.transform(), Pinned(Anchor::Left, {}, {30, 30})), shared.coinIcon);
    GameObject& amount = UIObject(s, "Amount", coins.transform(), Fill().WithPivot(Anchor::Left).InsetX(40, 0));
    engine::Text& coinText = Label(amount, "", 24, TextAnchor::MiddleLeft, kLightGold);
    coinText.bold = true;

    engine::Text& ranking = Line(s, p, "RankingScore", Row(0, 34).WithPivot(Anchor::BottomLeft).InsetX(22, 22).Moved({0, 58}),
                                 kRankingLead, 22, kDim);
    GameObject& plate = UIObject(s, "LastPlayPlate", p, Row(0, 40).WithPivot(Anchor::BottomLeft).InsetX(16, 16).Moved({0, 14}));
    Picture(plate, shared.panel, kPlate);
    engine::Text& last = Line(s, plate.transform(), "LastPlay", Fill().InsetX(14, 14), kNoLastPlay, 20, kInk);

    // Wiring.
    info.AddComponent<CameraBlurCapture>();
    // Sits on the card's root because the board's callbacks look for it on "Canvas/PlayerInfo"; on
    // a child object they would not find it.
    auto& player = info.AddComponent<PlayerInformation>();
    player.RankingScore = &ranking;
    player.Username = &field;
    player.Coins = &coinText;
    auto& manager = info.AddComponent<MainManager>();
    manager.LastPlay = &last;
    Handle<PlayerInformation> playerHandle = &player;
    // The text passed in is ignored, as the player component already holds the field through
    // Username.
    field.onEndEdit.AddListener([playerHandle](const std::string&) {
        if (playerHandle) playerHandle->Rename();
    });
    // Nothing is checked along this chain, so `companion` must be the object BuildCompanion
    // returned. The handle passes through to the chooser, which uses it on leaving.
    Handle<LoadCharacter> shown = companion.transform().Find("Character")->gameObject().GetComponent<LoadCharacter>();
    // Nothing is built yet: the inner call makes the chooser's template, which the board's
    // template keeps for its "Characters" button.
    player.PlayerBoard = BoardTemplate(shared, own, ChooserTemplate(shared, own, shown), &ranking, &last);
    open.AddComponent<engine::Button>().onClick.AddListener([playerHandle] {
        if (playerHandle) playerHandle->Click();
    });
}

}  // namespace tovarin::scenes
