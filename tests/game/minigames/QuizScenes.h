/*
 * Writes the JSON text of a blackboard quiz level and loads such text for a test. Btn gives one
 * answer button and McqScene sets three of them beside the picture, timer, sounds and routine
 * host; the parts refer to one another as "@id", so an id renamed in one place must be renamed
 * wherever it is referred to. QuizFixture registers the quiz types, then loads a text, steps
 * frames and picks up the quiz through its static Instance.
 */
#pragma once
// Small quiz scenes for the tests: a canvas with the quiz UI, a sound player and the shared
// routine host.
#include <string>

#include "game/minigames/QuizTypes.h"
#include "support/GameFixture.h"

namespace gametest {

// A quiz test: the game's run with the quiz types, and a scene from text that holds one Quiz.
template <class Quiz>
class QuizFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Scene texts name components by type string, so the quiz types are registered before
        // LoadQuiz reads one.
        game::RegisterQuizTypes();
    }
    // Loads the scene and steps `frames` frames, so the quiz has set out its first question.
    void LoadQuiz(const char* sceneName, const std::string& text, int frames) {
        std::string err;
        // A failed ASSERT returns from this function alone: the calling test goes on, with quiz
        // still null on a first load.
        ASSERT_TRUE(engine::Scenes::Get().LoadSceneFromText(sceneName, text, &err)) << err;
        Frames(frames);
        quiz = Quiz::Instance.Get();
        ASSERT_NE(quiz, nullptr);
    }
    // Set by LoadQuiz; a plain pointer that does not own the quiz.
    Quiz* quiz = nullptr;
};

// Button i has the id "b<i>" and sits at x = -300 + 300 * i, so 0, 1 and 2 land at -300, 0 and
// 300, with 100 units between their 200-wide boxes. A click passes the button itself to Btn_Click
// on "@panel", so the text needs a scene with that id.
inline std::string Btn(int i) {
    std::string n = std::to_string(i);
    return R"({"id": "b)" + n + R"(", "name": "Btn)" + n + R"(", "rect": {"anchor": "center", "pos": [)" + std::to_string(-300 + 300 * i) +
           R"(, -200], "size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button", "onClick": [
             {"target": "@panel", "component": "MyQuiz_Handler", "method": "Btn_Click", "arg": "@b)" + n + R"("}]}],
           "children": [{"name": "Label", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]},
                        {"name": "Right", "active": false, "rect": {"anchor": "center", "size": [40, 40]}, "components": [{"type": "Image"}, {"type": "AnimationController"}, {"type": "TrueFalse"}]},
                        {"name": "Wrong", "active": false, "rect": {"anchor": "center", "size": [40, 40]}, "components": [{"type": "Image"}, {"type": "AnimationController"}, {"type": "TrueFalse"}]}]})";
}

// The blackboard quiz screen, open from the start (no starter): `pictures` is the JSON list.
inline std::string McqScene(const std::string& pictures, bool screenActive = true, const std::string& extra = "") {
    // `pictures` and `extra` are pasted in as they are. `extra` stands between two entries of the
    // object list, so it must be empty or hold whole objects with a comma after the last one.
    return R"({"objects": [
      {"name": "Sounds", "components": [{"type": "SoundPlayer", "playOnCreate": false},
         {"type": "SoundManager", "Sound": "@sounds", "My_Sounds": ["sounds/wrong", "sounds/fail", "sounds/celebrate", "sounds/click", "sounds/whoosh", "sounds/right"]}], "id": "sounds"},
      {"name": "Host", "components": [{"type": "CentralizedRoutineHost"}]},)" + extra + R"(
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
        {"id": "screen", "name": "QuizScreen", "active": )" + std::string(screenActive ? "true" : "false") + R"(, "rect": {"anchor": "stretch"}, "children": [
          {"id": "panel", "name": "Panel", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"},
             {"type": "MyQuiz_Handler", "Quiz_Images": )" + pictures + R"(, "Btns": ["@b0", "@b1", "@b2"], "Qstn_Img": "@pic",
              "Button_Designs": ["ui/button", "ui/panel", "ui/circle"], "Panel_Designs": ["ui/panel", "ui/star", "ui/coin"],
              "Anim": "@bg", "All_Anims": ["Swipe", "Spin", "Never"], "Effect_Object": "@fx", "Baloons": "@balloons"}],
           "children": [
             {"id": "pic", "name": "Picture", "rect": {"anchor": "center", "pos": [0, 100], "size": [200, 200]}, "components": [{"type": "Image"}]},
             )" + Btn(0) + "," + Btn(1) + "," + Btn(2) + R"(,
             {"id": "bg", "name": "Background", "rect": {"anchor": "stretch"}, "components": [{"type": "AnimationController"}]},
             {"id": "fx", "name": "Effect", "active": false, "rect": {}},
             {"id": "balloons", "name": "Balloons", "active": false, "rect": {}}]},
          {"name": "Timer", "rect": {"anchor": "top", "size": [400, 30]}, "components": [{"type": "QuizTimer", "Bar": "@bar", "Time_Txt": "@secs"}],
           "children": [{"id": "bar", "name": "Bar", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal"}]},
                        {"id": "secs", "name": "Seconds", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]}]}]}]}
    ]})";
}

inline const char* kSixPictures = R"(["pics/apple", "pics/banana", "pics/cat", "pics/dog", "pics/bus", "pics/pencil"])";

}  // namespace gametest
