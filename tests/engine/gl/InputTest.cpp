// SDL events to the engine's input events, through the real backend's queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include "GlTestSupport.h"

namespace engine {
namespace {

// Feeds made-up SDL events through SDL's own queue and checks which engine events the offscreen
// backend turns them into. The Push helpers fill in a few fields and leave the rest zero; Poll
// then drains the queue in one go, so a test can compare the order and number of events as well as
// their contents. Each input test first polls once to discard what opening the window produced.
// Finger positions are fractions of the window measured from its upper left, as SDL reports them.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void PushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// Takes whole window pixels counted from the top. The button's state field stays zero, so a press
// is told from a release by the event type alone.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Only the keycode is set, not the scancode, so the backend has to recognise keys by their
// keycode.
void PushKey(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

// Starts from an empty vector, so the result holds just the events of this call.
std::vector<InputEvent> Poll(SdlBackend& b) {
    std::vector<InputEvent> out;
    b.PollEvents(out);
    return out;
}

TEST(SdlInput, FingersGetSmallIdsWithPhasesAndPixelPositionsFromTheLowerLeft) {
    auto backend = test::MakeOffscreenBackend(64, 36);
    ASSERT_TRUE(backend);
    Poll(*backend);  // whatever the window sent on opening
    PushFinger(SDL_FINGERDOWN, 100, 0.25f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 101, 0.5f, 0.5f);
    PushFinger(SDL_FINGERMOTION, 100, 0.5f, 0.25f);
    PushFinger(SDL_FINGERUP, 100, 0.5f, 0.25f);
    PushFinger(SDL_FINGERDOWN, 102, 1, 1);  // reuses the freed id 0
    auto events = Poll(*backend);
    ASSERT_EQ(events.size(), 5u);
    // On the 64 x 36 screen y is flipped: a finger at (0.25, 0.25) lands at x = 16, y = (1 - 0.25)
    // * 36 = 27, and the lower right corner (1, 1) at (64, 0).
    struct Want {
        int id;
        TouchPhase phase;
        Vector2 at;
    } want[] = {{0, TouchPhase::Began, {16, 27}},
                {1, TouchPhase::Began, {32, 18}},
                {0, TouchPhase::Moved, {32, 27}},
                {0, TouchPhase::Ended, {32, 27}},
                {0, TouchPhase::Began, {64, 0}}};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto* t = std::get_if<TouchEvent>(&events[i]);
        ASSERT_TRUE(t) << i;
        EXPECT_EQ(t->fingerId, want[i].id) << i;
        EXPECT_EQ(t->phase, want[i].phase) << i;
        EXPECT_EQ(t->position, want[i].at) << i;
    }

    // While the left button (finger 0) is held, a new finger does not take id 0.
    PushFinger(SDL_FINGERUP, 102, 1, 1);
    // Frees id 1 as well, so both ids are open before the mouse takes 0 and the next finger gets
    // 1.
    PushFinger(SDL_FINGERUP, 101, 1, 1);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 0);
    PushFinger(SDL_FINGERDOWN, 103, 0, 0);
    events = Poll(*backend);
    ASSERT_EQ(events.size(), 4u);
    const auto* press = std::get_if<MouseButtonEvent>(&events[2]);
    ASSERT_TRUE(press);
    EXPECT_EQ(press->button, 0);
    EXPECT_TRUE(press->down);
    // A mouse position is the centre of its pixel: 10 + 0.5, and 36 - 0 - 0.5 from the bottom.
    EXPECT_EQ(press->position, (Vector2{10.5f, 35.5f}));
    EXPECT_EQ(std::get<TouchEvent>(events[3]).fingerId, 1);
}

TEST(SdlInput, KeysTextFocusMinimisingAndQuit) {
    auto backend = test::MakeOffscreenBackend(64, 36);
    ASSERT_TRUE(backend);
    Poll(*backend);
    PushKey(SDL_KEYDOWN, SDLK_a);
    PushKey(SDL_KEYDOWN, SDLK_a, true);  // auto-repeat: not a new press
    PushKey(SDL_KEYUP, SDLK_a);
    PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    PushKey(SDL_KEYDOWN, SDLK_PRINTSCREEN);  // not an engine key
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "中");
    SDL_PushEvent(&text);
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    PushWindow(SDL_WINDOWEVENT_RESTORED);  // not minimised any more: nothing
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    auto events = Poll(*backend);
    // Twelve events go in and nine come out: the auto-repeat, the print-screen key and the second
    // restore are dropped.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(std::get<KeyEvent>(events[0]).key, KeyCode::A);
    EXPECT_TRUE(std::get<KeyEvent>(events[0]).down);
    EXPECT_FALSE(std::get<KeyEvent>(events[1]).down);
    EXPECT_EQ(std::get<KeyEvent>(events[2]).key, KeyCode::Escape) << "a phone's back button";
    EXPECT_EQ(std::get<TextEvent>(events[3]).text, "中");
    EXPECT_FALSE(std::get<FocusEvent>(events[4]).hasFocus);
    EXPECT_TRUE(std::get<PauseEvent>(events[5]).paused);
    EXPECT_FALSE(std::get<PauseEvent>(events[6]).paused);
    EXPECT_TRUE(std::get<FocusEvent>(events[7]).hasFocus);
    EXPECT_TRUE(std::holds_alternative<QuitEvent>(events[8]));
}

TEST(SdlInput, AScreenSizeAskedForResizesTheWindow) {
    auto backend = test::MakeOffscreenBackend(64, 36);
    ASSERT_TRUE(backend);
    // Swaps width and height, as turning a phone would; the new size must show without polling in
    // between.
    backend->RequestScreenSize(36, 64);
    EXPECT_EQ(backend->screenWidth(), 36);
    EXPECT_EQ(backend->screenHeight(), 64);
}

}  // namespace
}  // namespace engine
