#!/usr/bin/env python3
"""Writes the front-end scenes: assets/scenes/Consent.json, Splash.json, MainMenu.json and
LevelSelection.json. Running it again gives the same bytes; edit here, not the JSON.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gate_panel  # noqa: E402  (the grown-ups' gate)
import icons  # noqa: E402  (the icons beside the buttons' words)
import spoken_names  # noqa: E402  (what the buttons with no word say when held)

SCENES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes")
DAYS = 10

SKY, GRASS, SUN = "#81d4fa", "#aed581", "#ffe066"
GREEN, BLUE, ORANGE, PINK, PURPLE, RED, GREY = "#4caf50", "#42a5f5", "#ffa726", "#ec407a", "#ab47bc", "#ef5350", "#90a4ae"
# Yes and No look the same on every panel, and neither looks like the "right" answer.
YES, NO = "#26a69a", "#7e57c2"


def text(name, s, size=40, color="#ffffff", anchor="stretch", pos=None, wh=None, id_=None, align="MiddleCenter"):
    rect = {"anchor": anchor}
    if pos is not None:
        rect["pos"] = list(pos)
    if wh is not None:
        rect["size"] = list(wh)
    o = {"name": name, "rect": rect,
         "components": [{"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color, "receivesPointer": False}]}
    if id_:
        o["id"] = id_
    return o


def call(target, comp, method, arg=None):
    b = {"target": target, "component": comp, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, label, calls, pos, size=(300, 110), color=GREEN, anchor="center", id_=None, sprite="ui/button",
           font=44, children=None, interactable=True, click=None, active=True):
    on_click = ([click] if click else []) + calls
    btn = {"type": "Button", "onClick": on_click}
    if not interactable:
        btn["interactable"] = False
    o = {"name": name, "rect": {"anchor": anchor, "pos": list(pos), "size": list(size)},
         "components": [{"type": "Image", "sprite": sprite, "color": color}, btn],
         "children": ([text("Label", label, size=font)] if label else []) + (children or [])}
    if id_:
        o["id"] = id_
    if not active:
        o["active"] = False
    return o


def icon_button(name, sprite, calls, pos, size=(100, 100), anchor="center", id_=None, click=None):
    o = {"name": name, "rect": {"anchor": anchor, "pos": list(pos), "size": list(size)},
         "components": [{"type": "Image", "sprite": sprite}, {"type": "Button", "onClick": ([click] if click else []) + calls}]}
    if id_:
        o["id"] = id_
    return o


def panel(id_, name, title, children, size=(900, 560), color="#1e3a5f", active=False, tween=True, shade="#0d1b2ae6"):
    # Solid: nothing of the screen behind shows through the box, and little round it.
    comps = [{"type": "Image", "sprite": "ui/panel", "color": color}]
    o = {"id": id_, "name": name, "active": active, "rect": {"anchor": "stretch"},
         "components": [{"type": "Image", "color": shade}],
         "children": [{"id": id_ + "Box", "name": "Box", "rect": {"anchor": "center", "size": list(size)}, "components": comps + (
             [{"type": "MoveTween", "from": [0, -720, 0], "to": [0, 0, 0], "duration": 0.35, "curve": "EaseOut", "enabled": False}]
             if tween else []),
             "children": [text("Title", title, size=60, color=SUN, anchor="top", pos=(0, -60), wh=(size[0] - 40, 100))] + children}]}
    return o


def canvas(name, children, order=0, id_=None):
    o = {"name": name, "rect": {"anchor": "stretch"},
         "components": [{"type": "Canvas", "sortingOrder": order},
                        {"type": "CanvasScale", "referenceResolution": [1280, 720], "widthOrHeight": 0.5},
                        {"type": "PointerTarget"}],
         "children": children}
    if id_:
        o["id"] = id_
    return o


def ads():
    """The two persistent ad components; copies in later scenes remove themselves."""
    return [{"name": "AdManager1", "components": [{"type": "AdManager1"}]},
            {"name": "Interstitial", "components": [{"type": "Interstitial"}, {"type": "OffBanner"}]}]


def background(title=None):
    kids = [{"name": "Sky", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": SKY}]},
            {"name": "Grass", "rect": {"anchor": "bottom", "pos": [0, 0], "size": [2400, 180]}, "components": [{"type": "Image", "color": GRASS}]},
            {"name": "Sun", "rect": {"anchor": "topRight", "pos": [-90, -70], "size": [150, 150]},
             "components": [{"type": "Image", "sprite": "ui/circle", "color": SUN}]}]
    if title:
        kids.append(text("Title", title, size=84, color="#ffffff", anchor="top", pos=(0, -70), wh=(1100, 120)))
    return kids


# ---------------------------------------------------------------------------------------------

def consent():
    sm = "@splashManage"
    yes = button("Yes", "Yes", [call(sm, "SplashManage", "OnClickYes")], (-170, -190), color=YES)
    yes["children"][0]["id"] = "termsYesLabel"
    # Asked of a grown-up, and saying what the answer decides. The kids edition swaps the text
    # for its notice (no ads, nothing counted) and shows one OK button.
    terms = panel("terms", "TermsPanel", "For grown-ups", [
        text("Terms", "This game shows ads. Yes lets them be chosen for you and lets us count which screens are "
             "opened (never who you are). No means ads that are not chosen for you, and nothing is counted.",
             size=32, anchor="center", pos=(0, 25), wh=(820, 260), id_="termsText"),
        yes,
        button("No", "No", [call(sm, "SplashManage", "OnClickNo")], (170, -190), color=NO, id_="termsNo"),
    ], tween=False, size=(920, 600))
    return {"objects": [
        {"id": "splashManage", "name": "SplashManage",
         "components": [{"type": "SplashManage", "MainMenuName": "Splash", "TermsPanel": "@terms", "PrivacyButton": "@privacy",
                         "Background": "@consentBg", "TermsText": "@termsText", "YesLabel": "@termsYesLabel",
                         "NoButton": "@termsNo"}]},
        *ads(),
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": SKY}]},
        canvas("ConsentCanvas", [
            {"id": "consentBg", "name": "Background", "rect": {"anchor": "stretch"}, "children": background("School Day")},
            button("PrivacyButton", "Privacy", [call(gate_panel.GATE, "ParentalGate", "OpenPrivacy")], (-40, 40), size=(220, 80),
                   color=GREY, anchor="bottomRight", id_="privacy", font=32, active=False),
            terms]),
        gate_panel.gate_canvas(),
    ]}


def splash():
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
        {"id": "splash", "name": "Splash",
         "components": [{"type": "SoundPlayer", "playOnCreate": False}, {"type": "VideoPlayer", "url": "KOASPLASH.mp4"},
                        {"type": "splashscreen", "sceneName": "MainMenu", "time": 1, "loadingFillBar": "@splashBar",
                         "Loading": "@splashLoading"}]},
        canvas("SplashCanvas", [
            {"name": "Black", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#000000"}]},
            {"id": "splashLoading", "name": "Loading", "rect": {"anchor": "bottom", "pos": [0, 80], "size": [700, 50]},
             "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffffff33"}],
             "children": [{"id": "splashBar", "name": "Bar", "rect": {"anchor": "stretch"},
                           "components": [{"type": "Image", "sprite": "ui/button", "color": SUN, "imageType": "Filled",
                                           "fillMethod": "Horizontal"}]},
                          text("Label", "Loading...", size=30, color="#1e3a5f")]}]),
    ]}


def figure(id_, name, figure_no, shirt, trousers, x, turn):
    return {"id": id_, "name": name, "active": False, "transform": {"position": [x, 0, 0], "rotation": [0, 180, 0]},
            "components": [{"type": "MeshDraw", "mesh": "Figure", "figure": figure_no, "color": shirt, "secondaryColor": trousers},
                           {"type": "Turntable", "degreesPerSecond": turn}]}


def progress_panel():
    """The grown-ups' progress view (ProgressView): minutes per day as bars, the chosen day in
    words and its missed pictures, and a clear button that leaves the game's progress alone."""
    pv = "@progress"
    # Sized to fit every screen shape the canvas scales to (at 4:3 and 20:9 about 1100 x 640 of
    # its units stay on screen), with each day a finger wide across the whole box.
    cols, bars, minutes, marks = [], [], [], []
    for d in range(1, DAYS + 1):
        x = -450 + (d - 1) * 100
        bars.append(f"@pvBar{d}")
        minutes.append(f"@pvMin{d}")
        marks.append(f"@pvMark{d}")
        cols.append({"name": f"Day{d}", "rect": {"anchor": "center", "pos": [x, 55], "size": [96, 210]},
                     "components": [{"type": "Image", "color": "#ffffff00"},
                                    {"type": "Button", "onClick": [call(pv, "ProgressView", "ShowDay", d)]}],
                     "children": [
                         {"name": "Track", "rect": {"anchor": "center", "pos": [0, 15], "size": [40, 120]},
                          "components": [{"type": "Image", "color": "#ffffff22", "receivesPointer": False}]},
                         {"id": f"pvBar{d}", "name": "Bar", "rect": {"anchor": "center", "pos": [0, 15], "size": [40, 120]},
                          "components": [{"type": "Image", "color": [GREEN, BLUE, ORANGE, PINK, PURPLE][(d - 1) % 5],
                                          "imageType": "Filled", "fillMethod": "Vertical", "fillOrigin": 0, "fillAmount": 0,
                                          "receivesPointer": False}]},
                         {"id": f"pvMark{d}", "name": "Done", "active": False, "rect": {"anchor": "center", "pos": [0, 92], "size": [32, 32]},
                          "components": [{"type": "Image", "sprite": "ui/star", "color": SUN, "receivesPointer": False}]},
                         text("Label", str(d), size=26, anchor="center", pos=(0, -68), wh=(60, 32)),
                         text("Minutes", "", size=17, anchor="center", pos=(0, -96), wh=(94, 24), id_=f"pvMin{d}")]})
    pics = []
    for i in range(6):
        pics.append({"id": f"pvPic{i}", "name": f"Missed{i}", "active": False,
                     "rect": {"anchor": "center", "pos": [75 + i * 78, -145], "size": [70, 70]},
                     "components": [{"type": "Image", "receivesPointer": False}]})
    box = {"name": "Box", "rect": {"anchor": "center", "size": [1080, 620]},
           "components": [{"type": "Image", "sprite": "ui/panel", "color": "#1e3a5ff5"}],
           "children": [
               text("Title", "For grown-ups: what was played", size=42, color=SUN, anchor="top", pos=(0, -40), wh=(800, 60)),
               text("Chart", "Minutes each day (tap a day)", size=24, anchor="center", pos=(-220, 195), wh=(560, 36)),
               *cols,
               text("Details", "", size=22, anchor="center", pos=(-250, -130), wh=(540, 150), id_="pvDetails", align="UpperLeft"),
               text("MissedMost", "", size=20, anchor="center", pos=(-250, -225), wh=(540, 34), id_="pvMissedMost", align="UpperLeft"),
               text("MissedLabel", "Missed that day:", size=22, anchor="center", pos=(270, -85), wh=(460, 34), align="UpperLeft"),
               *pics,
               text("ClearNote", "Clears this page only: the days opened and the cash stay.", size=18, anchor="center",
                    pos=(-170, -275), wh=(700, 30)),
               button("Clear", "Clear", [call(pv, "ProgressView", "Clear")], (420, -255), size=(200, 100), color=GREY, font=32),
               button("Close", "\u2715", [call(pv, "ProgressView", "Close")], (475, 245), size=(100, 100), color="#ef9a9a", font=44),
           ]}
    return {"id": "progressPanel", "name": "ProgressPanel", "tag": "GrownUps", "active": False, "rect": {"anchor": "stretch"},
            "components": [{"type": "Image", "color": "#000000cc"}], "children": [box]}


def level_panel():
    """The grown-ups' level choice (DifficultySetting), opened from the settings panel behind the
    gate: Auto (the last answers choose), Easy, Middle, Hard. Never spoken."""
    dl = "@difficulty"
    choices = []
    for i, (label, color) in enumerate([("Auto", GREEN), ("Easy", BLUE), ("Middle", ORANGE), ("Hard", PURPLE)]):
        choices.append(button(f"Choose{label}", label, [call(dl, "DifficultySetting", "Choose", i)], (-345 + 230 * i, 20),
                              size=(210, 110), color=color, font=40,
                              children=[{"id": f"dlMark{i}", "name": "Chosen", "active": False,
                                         "rect": {"anchor": "topRight", "pos": [-8, -8], "size": [44, 44]},
                                         "components": [{"type": "Image", "sprite": "ui/star", "color": SUN, "receivesPointer": False}]}]))
    box = {"name": "Box", "rect": {"anchor": "center", "size": [980, 560]},
           "components": [{"type": "Image", "sprite": "ui/panel", "color": "#1e3a5ff5"}],
           "children": [
               text("Title", "For grown-ups: how hard the quizzes are", size=36, color=SUN, anchor="top", pos=(-50, -50), wh=(780, 70)),
               text("Explain", "Auto follows the child's answers; after two misses in a row the next question is easier.",
                    size=20, anchor="center", pos=(0, 135), wh=(920, 40)),
               *choices,
               text("Now", "", size=24, anchor="center", pos=(0, -120), wh=(920, 80), id_="dlNow"),
               button("Close", "\u2715", [call(dl, "DifficultySetting", "Close")], (415, 205), size=(110, 110), color="#ef9a9a", font=44),
           ]}
    return {"id": "levelPanel", "name": "LevelPanel", "tag": "GrownUps", "active": False, "rect": {"anchor": "stretch"},
            "components": [{"type": "Image", "color": "#000000cc"}], "children": [box]}


def lang_button(name, label, code, pos, color, id_, click):
    o = button(name, label, [call("@settings", "LanguageChoice", "Choose", code)], pos, size=(230, 100), color=color,
               id_=id_, font=40, click=click)
    o["children"].append({"id": id_ + "Mark", "name": "Chosen", "active": False, "rect": {"anchor": "topRight", "pos": [18, 20], "size": [46, 46]},
                          "components": [{"type": "Image", "sprite": "ui/star", "color": SUN, "receivesPointer": False}]})
    return o


def main_menu():
    mm = "@menu"
    click = call(mm, "Main_Menu", "buttonClickSound")

    def b(name, label, method, pos, arg=None, **kw):
        return button(name, label, [call(mm, "Main_Menu", method, arg)], pos, click=click, **kw)

    speech = {"id": "speechSettings", "name": "SpeechSettings",
              "components": [{"type": "SpeechSettings", "voiceIcon": "@voiceBtn", "wordsIcon": "@wordsBtn",
                              "voiceSprites": ["icons/voice_loud", "icons/voice_quiet", "icons/voice_off"],
                              "wordsSprites": ["icons/words", "icons/words_big", "icons/words_off"]}]}
    # Two columns: the pictures, the screen and the sound on the left, the language on the right.
    settings = panel("settings", "SettingsPanel", "Settings", [
        text("QualityLabel", "Pictures", size=38, anchor="center", pos=(-330, 115), wh=(300, 60)),
        {"id": "qDrop", "name": "QualityDropdown", "rect": {"anchor": "center", "pos": [-70, 115], "size": [280, 100]},
         "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffffff"},
                        {"type": "Dropdown", "options": ["Fast", "Nice", "Best"], "captionText": "@qCaption",
                         "onValueChanged": [call(mm, "Main_Menu", "QualitySetting")]}],
         "children": [text("Caption", "Fast", size=36, color="#1e3a5f", id_="qCaption")]},
        {"id": "qImage", "name": "QualityIcon", "rect": {"anchor": "center", "pos": [130, 115], "size": [90, 90]},
         "components": [{"type": "Image", "sprite": "ui/star", "color": "#ffffff"}]},
        text("ResolutionLabel", "Screen", size=38, anchor="center", pos=(-330, 5), wh=(300, 60)),
        {"id": "rDrop", "name": "ResolutionDropdown", "rect": {"anchor": "center", "pos": [-70, 5], "size": [280, 100]},
         "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffffff"},
                        {"type": "Dropdown", "options": ["As it is", "854 x 480", "1024 x 600", "1280 x 800"], "captionText": "@rCaption",
                         "onValueChanged": [call(mm, "Main_Menu", "ResolutionSetting")]}],
         "children": [text("Caption", "As it is", size=36, color="#1e3a5f", id_="rCaption")]},
        text("SoundLabel", "Sound", size=38, anchor="center", pos=(-400, -105), wh=(220, 60)),
        icon_button("VolumeButton2", "ui/sound_on", [call(mm, "Main_Menu", "VolumeOffOn")], (-220, -105), size=(100, 100), id_="volBtn2",
                    click=click),
        # The voice: loud, quiet, off; the dialogue box's words: as they are, larger, off.
        icon_button("VoiceButton", "icons/voice_loud", [call("@speechSettings", "SpeechSettings", "NextSpeechVolume")], (-100, -105),
                    size=(100, 100), id_="voiceBtn", click=click),
        icon_button("WordsButton", "icons/words", [call("@speechSettings", "SpeechSettings", "NextSubtitles")], (20, -105),
                    size=(100, 100), id_="wordsBtn", click=click),
        # Which side the stick is on (the other hand takes the jump and grab buttons).
        {"id": "mirrorBtn", "name": "StickSide", "rect": {"anchor": "center", "pos": [180, -105], "size": [170, 100]},
         "components": [{"type": "Image", "sprite": "ui/button", "color": ORANGE},
                        {"type": "Button", "onClick": [click, call("@mirrorBtn", "MirrorLayout", "Toggle")]},
                        {"type": "MirrorLayout", "mirrorChildren": False, "Label": "@mirrorLabel"}],
         "children": [text("Label", "", size=40, id_="mirrorLabel")]},
        # The language, each button in its own language's name (the same in every catalogue).
        lang_button("LanguageEnglish", "English", "en", (405, 60), BLUE, "langEn", click),
        lang_button("LanguageSpanish", "Espa\u00f1ol", "es", (405, -60), ORANGE, "langEs", click),
        b("Close", "OK", "SeetingsCancel", (0, -215), color=GREEN, size=(240, 100)),
        # How hard the quizzes are: a grown-up's choice, behind the gate, never spoken.
        {**button("LevelButton", "", [call("@difficulty", "DifficultySetting", "Open")], (300, -215), size=(260, 100), color=GREY,
                  click=click, children=[text("Label", "Level: Auto", size=32, id_="levelCaption")]), "tag": "GrownUps"},
    ], size=(1080, 600))
    settings["components"].append({"type": "LanguageChoice", "Buttons": ["@langEn", "@langEs"], "Codes": ["en", "es"],
                                   "Marks": ["@langEnMark", "@langEsMark"]})
    # Stars are a grown-up's to give, never the child's: the store opens behind the gate.
    rate = panel("rateUs", "RateUsPanel", "For grown-ups", [
        text("Ask", "If you like School Day, you can rate it in the store.", size=36, anchor="center", pos=(0, 40), wh=(700, 140)),
        b("RateYes", "Store", "Rate_yes", (-170, -150), color=GREEN),
        b("RateLater", "Later", "Later", (170, -150), color=GREY),
    ], size=(800, 460))
    exit_panel = panel("exitPanel", "ExitPanel", "Leave the game?", [
        b("ExitYes", "Yes", "Exit", (-170, -120), arg=True, color=YES),
        b("ExitNo", "No", "Exit", (170, -120), arg=False, color=NO),
    ], size=(800, 420))
    quit_panel = panel("quitPanel", "QuitPanel", "Quit?", [
        b("QuitYes", "Yes", "Yes", (-170, -120), color=YES),
        b("QuitNo", "No", "No", (170, -120), color=NO),
    ], size=(800, 420))
    note = panel("note", "NotePanel", "Note", [
        text("Note", "Pick a friend to play with, then choose a school day!", size=36, anchor="center", pos=(0, 30), wh=(760, 160)),
        b("NoteOk", "OK", "HideNote", (0, -150), color=GREEN, size=(240, 100)),
    ], size=(820, 460))
    chars = panel("charPanel", "CharacterPanel", "Who are you?", [
        {"name": "BoyDrag", "rect": {"anchor": "center", "pos": [-210, 20], "size": [380, 300]},
         "components": [{"type": "Image", "color": "#ffffff00"}, {"type": "DragArea", "axisName": "BoyH", "sensitivity": 0.5}]},
        {"name": "GirlDrag", "rect": {"anchor": "center", "pos": [210, 20], "size": [380, 300]},
         "components": [{"type": "Image", "color": "#ffffff00"}, {"type": "DragArea", "axisName": "GirlH", "sensitivity": 0.5}]},
        b("Boy", "Boy", "SelectCharacter", (-210, -200), arg=0, color=BLUE),
        b("Girl", "Girl", "SelectCharacter", (210, -200), arg=1, color=PINK),
    ], size=(1000, 620), color="#00000000", shade="#00000000")
    menu = {"objects": [
        {"name": "Global", "components": [{"type": "Global"}]},
        speech,
        *ads(),
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1.1, 4.2], "rotation": [0, 180, 0]},
         "components": [{"type": "Camera", "backgroundColor": SKY}]},
        {"name": "Sun", "transform": {"rotation": [35, 200, 0]}, "components": [{"type": "Light", "intensity": 1.1}]},
        figure("boy", "BoyPreview", 0, "#1e88e5", "#37474f", 0.9, 35),
        figure("girl", "GirlPreview", 1, "#ec407a", "#6a1b9a", -0.9, -35),
        {"name": "Privacy", "components": [{"type": "SplashManage", "MainMenuName": "MainMenu", "PrivacyButton": "@privacyBtn"}]},
        {"id": "menu", "name": "MainMenu",
         "components": [{"type": "SoundPlayer", "playOnCreate": False, "volume": 0.5},
                        {"type": "Main_Menu", "panel": "@quitPanel", "RateUsPanel": "@rateUs", "SettingsPanel": "@settings",
                         "CharacterPanel": "@charPanel", "BoyCharacter": "@boy", "GirlCharacter": "@girl",
                         "buttonClip": "sounds/click", "bgm": "sounds/music_menu",
                         "positionTweenObjects": [], "scaleTweenObjects": ["@playBtn", "@chooseBtn"],
                         "volOn": "ui/sound_on", "volOff": "ui/sound_off", "Volume": ["@volBtn", "@volBtn2"],
                         "QDropDown": "@qDrop", "QImage": "@qImage", "QualitySprites": ["ui/circle", "ui/star", "ui/coin"],
                         "RDropDown": "@rDrop", "NotePenal": "@note", "TotalCash": "@cashText", "ExitPanel": "@exitPanel",
                         "PrivacyBtn": "@privacyBtn"}]},
        canvas("MenuCanvas", [
            {"name": "Background", "rect": {"anchor": "stretch"}, "children": background("School Day")},
            {"name": "CashBox", "rect": {"anchor": "topLeft", "pos": [20, -20], "size": [260, 90]},
             "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffb300"}],
             "children": [{"name": "Coin", "rect": {"anchor": "left", "pos": [14, 0], "size": [64, 64]},
                           "components": [{"type": "Image", "sprite": "ui/coin", "receivesPointer": False}]},
                          text("CashText", "0", size=46, anchor="center", pos=(36, 0), wh=(170, 90), id_="cashText")]},
            {**b("PlayButton", "Play", "Play", (0, 90), size=(420, 140), color=GREEN, font=72, id_="playBtn"),
             "components": b("PlayButton", "Play", "Play", (0, 90), size=(420, 140), color=GREEN)["components"]
             + [{"type": "ScaleTween", "from": [0.2, 0.2, 1], "to": [1, 1, 1], "duration": 0.5, "curve": "BounceOut", "enabled": False}]},
            {**b("ChooseButton", "Boy or Girl", "ShowCharacterPanel", (0, -60), size=(420, 110), color=PURPLE, id_="chooseBtn"),
             "components": b("ChooseButton", "", "ShowCharacterPanel", (0, 0))["components"]
             + [{"type": "ScaleTween", "from": [0.2, 0.2, 1], "to": [1, 1, 1], "duration": 0.6, "curve": "BounceOut", "enabled": False}]},
            # The row stands above the ad banner (bottom centre) and fits a 4:3 tablet's width.
            b("SettingsButton", "Settings", "Settings", (-250, 90), size=(220, 100), color=BLUE, anchor="bottomRight", font=34),
            b("RateButton", "Rate us", "RateUs", (-30, 90), size=(200, 100), color=ORANGE, anchor="bottomRight", font=34),
            b("MoreButton", "More games", "MoreApps", (30, 90), size=(240, 100), color=PURPLE, anchor="bottomLeft", font=34),
            b("FriendsButton", "Friends", "GPlus", (290, 90), size=(200, 100), color=BLUE, anchor="bottomLeft", font=34),
            icon_button("VolumeButton", "ui/sound_on", [call(mm, "Main_Menu", "VolumeOffOn")], (-40, -20), anchor="topRight", id_="volBtn",
                        click=click),
            b("ExitButton", "Exit", "OpenExitPanel", (-160, -20), size=(160, 100), color=RED, anchor="topRight", font=36),
            button("PrivacyButton", "Privacy", [call(gate_panel.GATE, "ParentalGate", "OpenPrivacy")], (30, 215), size=(200, 100),
                   color=GREY, anchor="bottomLeft", id_="privacyBtn", font=30, active=False, click=click),
            button("GrownUpsButton", "Grown-ups", [call("@progress", "ProgressView", "Open")], (20, -130), size=(260, 100), color=GREY,
                   anchor="topLeft", font=32, click=click),
            chars, settings, rate, exit_panel, quit_panel, note, progress_panel(), level_panel()]),
        {"id": "progress", "name": "ProgressView",
         "components": [{"type": "ProgressView", "Panel": "@progressPanel", "Bars": [f"@pvBar{d}" for d in range(1, DAYS + 1)],
                         "Minutes": [f"@pvMin{d}" for d in range(1, DAYS + 1)], "Marks": [f"@pvMark{d}" for d in range(1, DAYS + 1)],
                         "Details": "@pvDetails", "MissedMost": "@pvMissedMost", "MissedPictures": [f"@pvPic{i}" for i in range(6)]}]},
        {"id": "difficulty", "name": "DifficultySetting",
         "components": [{"type": "DifficultySetting", "Panel": "@levelPanel", "Caption": "@levelCaption",
                         "Marks": [f"@dlMark{i}" for i in range(4)], "Now": "@dlNow"}]},
        gate_panel.gate_canvas(),
    ]}
    canvas_kids = next(o for o in menu["objects"] if o["name"] == "MenuCanvas")["children"]
    front = [o for o in canvas_kids if o["name"] not in ("CharacterPanel", "SettingsPanel", "RateUsPanel", "ExitPanel",
                                                            "QuitPanel", "NotePanel", "ProgressPanel", "LevelPanel")]
    for o in front:
        o.setdefault("id", "front" + o["name"])
    away = [{"target": "@" + o["id"], "component": "SceneObject", "method": "SetActive", "arg": False} for o in front]
    back = [{"target": "@" + o["id"], "component": "SceneObject", "method": "SetActive", "arg": True} for o in front]
    for o in canvas_kids:
        if o["name"] == "ChooseButton":
            next(c for c in o["components"] if c["type"] == "Button")["onClick"] += away
    for o in chars["children"][0]["children"]:
        if o["name"] in ("Boy", "Girl"):
            next(c for c in o["components"] if c["type"] == "Button")["onClick"] += back
    return menu


def level_selection():
    es = "@levels"
    click = call(es, "EnvoirnmentSelection", "playSound")
    day_buttons, locks = [], []
    cols = 5
    for d in range(1, DAYS + 1):
        r, c = (d - 1) // cols, (d - 1) % cols
        pos = (-440 + c * 220, 85 - r * 170)
        kids = [text("Number", str(d), size=72, anchor="center", pos=(0, 8), wh=(160, 110)),
                text("Day", "Day", size=26, anchor="bottom", pos=(0, 10), wh=(160, 36))]
        # A finished day wears a star in its corner.
        kids.append({"id": f"dayStar{d}", "name": "Star", "active": False, "rect": {"anchor": "topRight", "pos": [14, 14], "size": [64, 64]},
                     "components": [{"type": "Image", "sprite": "ui/star", "color": "#ffd54f", "receivesPointer": False}]})
        face = {"type": "DayButtonFace", "day": d, "Star": f"@dayStar{d}"}
        if d >= 2:
            lock_id = f"lock{d}"
            locks.append("@" + lock_id)
            face["Lock"] = "@" + lock_id
            # The number still shows through: a locked day is greyed with a small padlock.
            kids.append({"id": lock_id, "name": "Lock", "rect": {"anchor": "stretch"},
                         "components": [{"type": "Image", "sprite": "ui/button", "color": "#37474f99"}],
                         "children": [{"name": "Padlock", "rect": {"anchor": "bottomRight", "pos": [-6, 6], "size": [58, 58]},
                                       "components": [{"type": "Image", "sprite": "ui/lock", "receivesPointer": False}]}]})
        btn = button(f"Day{d}", None, [call(es, "EnvoirnmentSelection", "Level", d)], pos, size=(180, 150),
                     color=[GREEN, BLUE, ORANGE, PINK, PURPLE][(d - 1) % 5], children=kids, interactable=(d == 1),
                     click=click, id_=f"dayBtn{d}")
        btn["components"].append(face)
        day_buttons.append(btn)
    # The offer pops up by a scale tween (there is no plain show binding): shown at scale 1,
    # hidden at 0. Watching only says that no video is available; the reward stays unreached.
    video = panel("videoPanel", "VideoPanel", "Open the next day?", [
        text("Msg", "You can open the next day now.", size=36, anchor="center", pos=(0, 40), wh=(760, 140), id_="videoMsg"),
        gate_panel.gated(button("Watch", "Open it", [call(es, "EnvoirnmentSelection", "WatchVideoToUnlockLevel"),
                                                     call(es, "EnvoirnmentSelection", "RewwardedOption")], (-170, -150), color=GREEN,
                                id_="watchBtn", click=click),
                         [call(es, "EnvoirnmentSelection", "UnlockNextLevel")], keep=1),
        button("Close", "Close", [call("@videoPanel", "ScaleTween", "Backward")], (170, -150), color=GREY, click=click),
    ], size=(840, 460), active=True, tween=False)
    video["rect"]["scale"] = [0, 0]
    video["components"].append({"type": "ScaleTween", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.25, "curve": "EaseOut",
                                "enabled": False})
    return {"objects": [
        {"name": "Global", "components": [{"type": "Global"}]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": SKY}]},
        {"id": "levels", "name": "LevelSelection",
         "components": [{"type": "SoundPlayer", "playOnCreate": False, "loop": True, "volume": 0.5},
                        {"type": "EnvoirnmentSelection", "buttonClip": "sounds/click", "loading": "@loading", "lodingBar": "@loadBar",
                         "bgm": "sounds/music_menu", "LevelNum": 0, "locks": locks, "positionTweenObjects": ["@grid"],
                         "volOn": "ui/sound_on", "volOff": "ui/sound_off", "Volume": "@volBtn", "WathBtn": "@wathBtn",
                         "VideoPanel": "@videoPanel", "Msg": "@videoMsg", "Watch_btn": "@watchBtn"}]},
        canvas("LevelCanvas", [
            {"name": "Background", "rect": {"anchor": "stretch"}, "children": background("Choose a day")},
            {"id": "grid", "name": "Days", "rect": {"anchor": "center", "pos": [0, -10], "size": [1200, 340]},
             "components": [{"type": "MoveTween", "from": [0, -700, 0], "to": [0, -10, 0], "duration": 0.45, "curve": "EaseOut",
                             "enabled": False}],
             "children": day_buttons},
            button("BackButton", "Back", [call(es, "EnvoirnmentSelection", "Back")], (30, -20), size=(180, 100), color=RED,
                   anchor="topLeft", font=36, click=click),
            icon_button("VolumeButton", "ui/sound_on", [call(es, "EnvoirnmentSelection", "VolumeOffOn")], (-40, -20), anchor="topRight",
                        id_="volBtn", click=click),
            button("OpenDayButton", "Open a day", [call("@videoPanel", "ScaleTween", "Forward")], (30, 30), size=(260, 100),
                   color=ORANGE, anchor="bottomLeft", id_="wathBtn", font=34, click=click),
            video,
            {"id": "loading", "name": "Loading", "active": False, "rect": {"anchor": "stretch"},
             "components": [{"type": "Image", "color": "#1e3a5f"}],
             "children": [text("Label", "Off to school...", size=64, color=SUN, anchor="center", pos=(0, 80), wh=(1000, 120)),
                          {"name": "BarBack", "rect": {"anchor": "center", "pos": [0, -60], "size": [800, 60]},
                           "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffffff44"}],
                           "children": [{"id": "loadBar", "name": "Bar", "rect": {"anchor": "stretch"},
                                         "components": [{"type": "Image", "sprite": "ui/button", "color": GREEN, "imageType": "Filled",
                                                         "fillMethod": "Horizontal", "fillOrigin": 0}]}]}]}]),
        gate_panel.gate_canvas(),
    ]}


def main():
    for name, fn in (("Consent", consent), ("Splash", splash), ("MainMenu", main_menu), ("LevelSelection", level_selection)):
        path = os.path.abspath(os.path.join(SCENES, name + ".json"))
        with open(path, "w") as f:
            f.write(json.dumps(spoken_names.add_spoken_names(icons.add_icons(fn())), indent=1) + "\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
