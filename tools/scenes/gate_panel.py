"""The grown-ups' gate, shared by every scene with a way out of the game or a video offer: its own
canvas above all others, a written sum and a number pad. Nothing on it is spoken."""

GATE = "@gate"


def _text(name, s, size, pos, wh, color="#ffffff", id_=None):
    o = {"name": name, "rect": {"anchor": "center", "pos": list(pos), "size": list(wh)},
         "components": [{"type": "Text", "text": s, "fontSize": size, "alignment": "MiddleCenter", "color": color,
                         "receivesPointer": False}]}
    if id_:
        o["id"] = id_
    return o


def _key(name, label, method, arg, pos, color, size=(130, 104), font=52):
    call = {"target": GATE, "component": "ParentalGate", "method": method}
    if arg is not None:
        call["arg"] = arg
    return {"name": name, "rect": {"anchor": "center", "pos": list(pos), "size": list(size)},
            "components": [{"type": "Image", "sprite": "ui/button", "color": color}, {"type": "Button", "onClick": [call]}],
            "children": [{"name": "Label", "rect": {"anchor": "stretch"},
                          "components": [{"type": "Text", "text": label, "fontSize": font, "alignment": "MiddleCenter",
                                          "color": "#1e3a5f", "receivesPointer": False}]}]}


def gate_canvas():
    keys = []
    for i, d in enumerate([1, 2, 3, 4, 5, 6, 7, 8, 9]):
        r, c = divmod(i, 3)
        keys.append(_key(f"Key{d}", str(d), "Digit", d, (150 + c * 145, 165 - r * 118), "#ffffff"))
    keys.append(_key("Erase", "\u2190", "Erase", None, (150, 165 - 3 * 118), "#cfd8dc"))
    keys.append(_key("Key0", "0", "Digit", 0, (295, 165 - 3 * 118), "#ffffff"))
    keys.append(_key("Enter", "OK", "Submit", None, (440, 165 - 3 * 118), "#aed581"))
    # Fits every screen shape the canvas scales to (about 1100 x 640 of its units at 4:3 and 20:9).
    box = {"name": "Box", "rect": {"anchor": "center", "size": [1080, 620]},
           "components": [{"type": "Image", "sprite": "ui/panel", "color": "#263238f5"}],
           "children": [
               _text("Title", "For grown-ups", 50, (-220, 230), (460, 80), color="#ffe066"),
               _text("Ask", "Please type the answer:", 32, (-260, 150), (520, 60)),
               _text("Question", "", 54, (-260, 60), (560, 100), id_="gateQuestion"),
               {"name": "AnswerBox", "rect": {"anchor": "center", "pos": [-260, -50], "size": [280, 100]},
                "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffffff"}],
                "children": [{"id": "gateAnswer", "name": "Answer", "rect": {"anchor": "stretch"},
                              "components": [{"type": "Text", "text": "?", "fontSize": 60, "alignment": "MiddleCenter",
                                              "color": "#1e3a5f", "receivesPointer": False}]}]},
               _text("Tries", "", 40, (-260, -150), (300, 60), color="#ffe066", id_="gateTries"),
               _key("Close", "\u2715", "Close", None, (-480, 250), "#ef9a9a", size=(100, 100), font=44),
           ] + keys}
    panel = {"id": "gatePanel", "name": "GatePanel", "active": False, "rect": {"anchor": "stretch"},
             "components": [{"type": "Image", "color": "#000000cc"}], "children": [box]}
    # Tagged for grown-ups: nothing on the gate is ever spoken.
    return {"id": "gate", "name": "GateCanvas", "tag": "GrownUps", "rect": {"anchor": "stretch"},
            "components": [{"type": "Canvas", "sortingOrder": 100},
                           {"type": "CanvasScale", "referenceResolution": [1280, 720], "widthOrHeight": 0.5},
                           {"type": "PointerTarget"},
                           {"type": "ParentalGate", "Panel": "@gatePanel", "Question": "@gateQuestion", "Answer": "@gateAnswer",
                            "Tries": "@gateTries"}],
            "children": [panel]}


def offer(on_watch, on_reward):
    """A video offer's component: behind the gate with ads, a gift in the kids edition."""
    return {"type": "RewardedOffer", "onWatch": on_watch, "onReward": on_reward}


NO_VIDEO = {"target": "@manager", "component": "Manager", "method": "showVidNotPanel"}  # the level scene's notice


def gated(o, on_reward, keep=0, notice=None):
    """Turns a video offer's button (an object with an id) into a RewardedOffer: its press calls
    Offer; what it did (after its first `keep` calls, the click sound) waits for a grown-up, and
    on_reward is the kids edition's gift."""
    btn = next(c for c in o["components"] if c["type"] == "Button")
    on_watch = btn["onClick"][keep:] + ([notice] if notice else [])
    btn["onClick"] = btn["onClick"][:keep] + [{"target": "@" + o["id"], "component": "RewardedOffer", "method": "Offer"}]
    o["components"].append(offer(on_watch, on_reward))
    return o
