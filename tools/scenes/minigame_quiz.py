"""The level scene's objects for the blackboard quiz and the name-the-picture quiz.

make_level_scene.py calls these: the screens go under the HUD canvas (after the other HUD
panels, so they draw on top), the starter goes under a day root, and the day's LevelManager gets
"Quiz": "@<starter id>". Seated points: taskIndex 1 opens the blackboard quiz, 6 the name quiz.
The scene must also hold a SoundManager (6 clips), a CentralizedRoutineHost and the main camera
"camObj" with its ClassCameraController and OrbitCamera.
"""

# The first thirty pictures, named by their answers: the scene's own lists; in play the picture
# library (game/minigames/PictureLibrary) asks the day's theme and the packs, topped up from these.
PICTURES = ["airplane", "apple", "backpack", "banana", "bicycle", "bird", "book", "bus", "car", "cat",
            "cherries", "cow", "crayon", "dog", "elephant", "fish", "grapes", "horse", "lion", "orange",
            "pear", "pencil", "pig", "rabbit", "ruler", "sailboat", "scissors", "strawberry", "train", "watermelon"]

BLACKBOARD_SETS = {
    "fruit": ["apple", "banana", "cherries", "grapes", "orange", "pear", "strawberry", "watermelon"],
    "animals": ["bird", "cat", "cow", "dog", "elephant", "fish", "horse", "lion", "pig", "rabbit"],
    "school": ["backpack", "book", "crayon", "pencil", "ruler", "scissors"],
    "vehicles": ["airplane", "bicycle", "bus", "car", "sailboat", "train"],
}


from gate_panel import NO_VIDEO, gated  # noqa: E402  (video offers wait for a grown-up)


def _rect(anchor="center", pos=None, size=None):
    r = {"anchor": anchor}
    if pos is not None:
        r["pos"] = list(pos)
    if size is not None:
        r["size"] = list(size)
    return r


def _text(name, s, size=36, anchor="stretch", pos=None, wh=None, id_=None, color="#ffffff"):
    o = {"name": name, "rect": _rect(anchor, pos, wh),
         "components": [{"type": "Text", "text": s, "fontSize": size, "alignment": "MiddleCenter", "color": color}]}
    if id_:
        o["id"] = id_
    return o


def speaker_button(name, target, component, method, pos, anchor="topRight", id_=None):
    """A round speaker button that says the screen's prompt again (an icon, no word)."""
    o = {"name": name, "rect": _rect(anchor, pos, (110, 110)),
         "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffee58"},
                        {"type": "Button", "onClick": [{"target": target, "component": component, "method": method}]}],
         "children": [{"name": "Icon", "rect": _rect("center", None, (80, 80)),
                       "components": [{"type": "Image", "sprite": "icons/voice_loud", "preserveAspect": True, "receivesPointer": False}]}]}
    if id_:
        o["id"] = id_
    return o


def _mark(name, sprite, color):
    # Self-hiding: the quiz only ever switches marks on.
    return {"name": name, "active": False, "rect": _rect("topRight", (-10, -10), (64, 64)),
            "components": [{"type": "Image", "sprite": sprite, "color": color}, {"type": "AnimationController", "controller": "animators/feedback_mark"}, {"type": "TrueFalse"}]}


ANSWER_BUTTONS = 4


def _answer_label():
    # Long names ("watermelon") shrink to fit rather than break in two.
    label = _text("Label", "", 40, "center", (48, 0), (200, 110))
    label["components"][0].update({"bestFit": True, "resizeTextMinSize": 24, "resizeTextMaxSize": 40})
    return label


def _answer_button(i, prefix):
    # The quiz lays out the buttons it shows, centred on this row (two or three 380 apart, four
    # closer and narrower where the screen is narrow). 110 high: more than an eighth of a phone's screen.
    bid = f"{prefix}Btn{i}"
    return {"id": bid, "name": f"Answer{i}", "rect": _rect("center", (-510 + 340 * i, -200), (320, 110)),
            "components": [{"type": "Image", "sprite": "ui/button", "color": "#42a5f5"},
                           {"type": "Button", "onClick": [{"target": f"@{prefix}Panel", "component": "MyQuiz_Handler",
                                                           "method": "Btn_Click", "arg": f"@{bid}"}]}],
            "children": [_answer_label(),
                         _mark("Right", "ui/star", "#4caf50"),
                         _mark("Wrong", "ui/circle", "#e53935"),
                         # the answer's own picture beside its word, for children who cannot read yet
                         {"name": "AnswerPicture", "rect": _rect("left", (12, 0), (86, 86)),
                          "components": [{"type": "Image", "preserveAspect": True, "receivesPointer": False}]}]}


def blackboard_quiz_screen(pictures=None, prefix="mcq"):
    """The blackboard quiz screen (inactive). Its opening pop-in ends by calling Starter."""
    pics = [f"pics/{p}" for p in (pictures or BLACKBOARD_SETS["fruit"] + BLACKBOARD_SETS["animals"][:4])]
    panel = {"id": f"{prefix}Panel", "name": "QuizPanel", "rect": _rect("stretch"),
             "components": [{"type": "Image", "sprite": "ui/panel", "color": "#1e3a5f"},
                            # Four buttons: the level shows two, three or four of them, centred.
                            {"type": "MyQuiz_Handler", "Quiz_Images": pics, "LibraryPictures": True, "Btns": [f"@{prefix}Btn{i}" for i in range(ANSWER_BUTTONS)],
                             "Qstn_Img": f"@{prefix}Picture", "Button_Designs": ["ui/button"] * ANSWER_BUTTONS,
                             "Panel_Designs": ["ui/panel", "ui/panel"], "Anim": f"@{prefix}Bg",
                             "All_Anims": ["Swipe", "Swipe"], "Effect_Object": f"@{prefix}Effect",
                             "Baloons": f"@{prefix}Balloons", "Qstn_Txt": f"@{prefix}Question"}],
             "children": [
                 {"id": f"{prefix}Bg", "name": "Background", "rect": _rect("stretch"), "components": [{"type": "AnimationController"}]},
                 _text("Question", "What is this?", 56, "top", (0, -60), (900, 80), color="#ffe066", id_=f"{prefix}Question"),
                 # Tap the picture to hear its name.
                 {"id": f"{prefix}Picture", "name": "Picture", "rect": _rect("center", (0, 60), (260, 260)),
                  "components": [{"type": "Image", "preserveAspect": True},
                                 {"type": "Button", "onClick": [{"target": f"@{prefix}Panel", "component": "MyQuiz_Handler", "method": "SayPicture"}]}]},
                 speaker_button("SayAgain", f"@{prefix}Panel", "MyQuiz_Handler", "SayQuestion", (-40, -40)),
                 *[_answer_button(i, prefix) for i in range(ANSWER_BUTTONS)],
                 {"id": f"{prefix}Effect", "name": "Effect", "active": False, "rect": _rect("stretch"),
                  "children": [_text("WellDone", "Well done!", 80, color="#ffe066")]},
                 {"id": f"{prefix}Balloons", "name": "Balloons", "active": False, "rect": _rect("stretch"),
                  "children": [{"name": f"Balloon{i}", "rect": _rect("bottom", (-450 + 150 * i, 120), (90, 120)),
                                "components": [{"type": "Image", "sprite": "ui/circle", "color": c}]}
                               for i, c in enumerate(["#e53935", "#fdd835", "#43a047", "#1e88e5", "#8e24aa", "#fb8c00", "#00acc1"])]}]}
    # The countdown as a picture: an hourglass beside a bar that shortens (no number to read).
    timer = {"name": "Countdown", "rect": _rect("top", (0, -130), (600, 36)),
             "components": [{"type": "QuizTimer", "Bar": f"@{prefix}Bar"}],
             "children": [{"name": "Back", "rect": _rect("stretch"), "components": [{"type": "Image", "color": "#ffffff33"}]},
                          {"id": f"{prefix}Bar", "name": "Bar", "rect": _rect("stretch"),
                           "components": [{"type": "Image", "color": "#ffb300", "imageType": "Filled", "fillMethod": "Horizontal"}]},
                          _text("Hourglass", "\u23F3", 40, "left", (-50, 0), (56, 56))]}
    return {"id": f"{prefix}Screen", "name": "QuizScreen", "active": False, "rect": _rect("stretch"),
            "components": [{"type": "ScaleTween", "from": [0.6, 0.6, 1], "to": [1, 1, 1], "duration": 0.35, "curve": "EaseOut",
                            "onFinished": [{"target": f"@{prefix}Panel", "component": "MyQuiz_Handler", "method": "Starter"}]}],
            "children": [panel, timer]}


def quiz_starter(day, screen_id="mcqScreen", cam_id="camObj", board=(0, 1.6, 6), view=(0, 1.7, 1)):
    """The blackboard quiz's starter for a day root; put "Quiz": "@d<day>quiz" on its LevelManager."""
    sid = f"d{day}quiz"
    return {"id": sid, "name": "BlackboardQuiz",
            "components": [{"type": "QuizStarter", "blackBoardTarget": f"@{sid}Board", "blackBoardCamPosition": f"@{sid}View",
                            "CCamCont": f"@{cam_id}", "QuizScreen": f"@{screen_id}"}],
            "children": [{"id": f"{sid}Board", "name": "BoardTarget", "transform": {"position": list(board)}},
                         {"id": f"{sid}View", "name": "BoardView", "transform": {"position": list(view)}}]}


def _slot_objects(i, prefix):
    y = 170 - 190 * i
    n = f"{prefix}{i}"
    return [
        {"id": f"{n}Img", "name": f"Picture{i}", "rect": _rect("center", (-420, y), (150, 150)),
         "components": [{"type": "Image", "preserveAspect": True},
                        {"type": "Button", "onClick": [{"target": f"@{prefix}Quiz", "component": "NamePictureQuiz",
                                                        "method": "SayPictureName", "arg": i}]}]},
        {"id": f"{n}Tick", "name": f"Tick{i}", "active": False, "rect": _rect("center", (-420, y), (90, 90)),
         "components": [{"type": "Image", "sprite": "ui/star", "color": "#4caf50"}]},
        {"id": f"{n}Cross", "name": f"Cross{i}", "active": False, "rect": _rect("center", (-320, y + 50), (50, 50)),
         "components": [{"type": "Image", "sprite": "ui/circle", "color": "#e53935"}, {"type": "AnimationController"}]},
        _text(f"Hint{i}", "Enter Name...", 28, "center", (0, y + 55), (420, 40), id_=f"{n}Hint", color="#ffe066"),
        {"id": f"{n}Field", "name": f"Field{i}", "rect": _rect("center", (0, y), (420, 70)),
         "components": [{"type": "Image", "color": "#ffffff"},
                        {"type": "InputField", "textComponent": f"@{n}Typed", "placeholder": f"@{n}Placeholder", "characterLimit": 20}],
         "children": [_text("Typed", "", 36, id_=f"{n}Typed", color="#222222"),
                      _text("Placeholder", "type here", 30, id_=f"{n}Placeholder", color="#9e9e9e")]},
        {"name": f"Check{i}", "rect": _rect("center", (305, y), (180, 70)),
         "components": [{"type": "Image", "sprite": "ui/button", "color": "#4caf50"},
                        {"type": "Button", "onClick": [{"target": f"@{prefix}Quiz", "component": "NamePictureQuiz",
                                                        "method": "OnEdit", "arg": i}]}],
         "children": [_text("Label", "Check", 32)]},
    ]


def name_quiz_screen(slots=3, total=6, hints=3, questions=None, prefix="names"):
    """The name quiz screen (inactive; the seated task 6 activates it) and its two panels.

    Returns a list of HUD children: the quiz, its check-box panel and its flip panel."""
    names = questions or PICTURES
    pool = [{"Pic": f"pics/{n}", "Name": n} for n in names]
    # Hints typed with the hint slot's prompt; the blink is the label's own.
    elements = [{"input": f"@{prefix}{i}Field", "Hint": f"@{prefix}{i}Hint", "hintDuration": 2.5,
                 "Img": f"@{prefix}{i}Img", "Tick": f"@{prefix}{i}Tick", "Cross": f"@{prefix}{i}Cross"} for i in range(slots)]
    slot_objs = [o for i in range(slots) for o in _slot_objects(i, prefix)]
    for o in slot_objs:
        if o["name"].startswith("Hint"):
            o["components"].append({"type": "VanishingEffect", "myType": 1})
    rows = [{"id": f"{prefix}Row{i}", "name": f"Row{i}", "rect": _rect("center", (470, 170 - 190 * i), (150, 40)),
             "children": [{"name": f"Box{k}", "rect": _rect("left", (20 + 45 * k, 0), (36, 36)),
                           "components": [{"type": "Image", "color": "#ffffff"}],
                           "children": [{"name": "Mark", "active": False, "rect": _rect("stretch"),
                                         "components": [{"type": "Image", "sprite": "ui/circle", "color": "#e53935"}]}]}
                          for k in range(3)]} for i in range(slots)]
    quiz = {"id": f"{prefix}Quiz", "name": "NamePictureQuiz", "active": False, "rect": _rect("stretch"),
            "components": [{"type": "Image", "sprite": "ui/panel", "color": "#263238ee"},
                           {"type": "NamePictureQuiz", "LibraryPictures": True, "TotalNumQuestion": total, "NumOfHints": hints, "AllQuestions": pool,
                            "Elements": elements, "checkBoxes": [{"Inputfld_CheckBox": f"@{prefix}Row{i}"} for i in range(slots)],
                            "hintBtn": f"@{prefix}HintBtn", "videoBtn": f"@{prefix}VideoBtn", "hintCountTxt": f"@{prefix}HintCount",
                            "CheckBoxPanel": f"@{prefix}CheckBoxes", "FlipPanel": f"@{prefix}Flips", "Title": f"@{prefix}Title"}],
            "children": [_text("Title", "Type the name of each picture!", 44, "top", (0, -50), (1000, 70), color="#ffe066", id_=f"{prefix}Title"),
                         speaker_button("SayAgain", f"@{prefix}Quiz", "NamePictureQuiz", "SayPrompt", (40, -40), anchor="topLeft")] + slot_objs + [
                {"id": f"{prefix}HintBtn", "name": "HintButton", "rect": _rect("topRight", (-30, -30), (200, 70)),
                 "components": [{"type": "Image", "sprite": "ui/button", "color": "#fb8c00"},
                                {"type": "Button", "onClick": [{"target": f"@{prefix}Quiz", "component": "NamePictureQuiz", "method": "ShowHint"}]}],
                 # The count sits on the corner, clear of the word in either language ("Pista").
                 "children": [_text("Label", "Hint", 34), _text("Count", "", 28, "topRight", (14, 10), (50, 40), id_=f"{prefix}HintCount")]},
                gated({"id": f"{prefix}VideoBtn", "name": "MoreHints", "active": False, "rect": _rect("topRight", (-30, -30), (200, 70)),
                       "components": [{"type": "Image", "sprite": "ui/button", "color": "#9e9e9e"},
                                      {"type": "Button", "onClick": [{"target": f"@{prefix}Quiz", "component": "NamePictureQuiz",
                                                                      "method": "WatchVideoToGetHints"}]}],
                       "children": [_text("Label", "More hints", 26)]},
                      [{"target": f"@{prefix}Quiz", "component": "NamePictureQuiz", "method": "AddVideoReward"}], notice=NO_VIDEO)]}
    check_panel = {"id": f"{prefix}CheckBoxes", "name": "NameQuizCheckBoxes", "active": False, "rect": _rect("stretch"), "children": rows}
    flips = {"id": f"{prefix}Flips", "name": "NameQuizFlips", "active": False, "rect": _rect("stretch"),
             "children": [gated({"name": f"Flip{i}", "rect": _rect("center", (-560, 170 - 190 * i), (90, 60)),
                                 "components": [{"type": "Image", "sprite": "ui/button", "color": "#9e9e9e"},
                                                {"type": "FlipQstnHandler"},
                                                {"type": "Button", "onClick": [
                                                    {"target": f"@{prefix}Flip{i}", "component": "FlipQstnHandler", "method": "Flip", "arg": i},
                                                    {"target": f"@{prefix}Flip{i}", "component": "FlipQstnHandler", "method": "WatchVideo"}]}],
                                 "id": f"{prefix}Flip{i}",
                                 "children": [_text("Label", "New one", 20)]},
                                [{"target": f"@{prefix}Flip{i}", "component": "FlipQstnHandler", "method": "Flip", "arg": i},
                                 {"target": f"@{prefix}Flip{i}", "component": "FlipQstnHandler", "method": "Reward"}], notice=NO_VIDEO) for i in range(slots)]}
    return [quiz, check_panel, flips]


def hud_objects():
    """Everything both quizzes put under the HUD canvas."""
    return [blackboard_quiz_screen()] + name_quiz_screen()
