"""Icons beside the buttons' words: a child who cannot read knows a button by its picture.

add_icons(scene) gives every button whose label is one of the words below the icon of that
word (icons/<name>.png, made by tools/sprites from colour emoji) on its left, and moves the
label over to make room. Run it on a scene before writing it.
"""

LABEL_ICONS = {
    "Play": "play", "Boy or Girl": "friends", "Settings": "settings", "Rate us": "star", "More games": "games",
    "Friends": "friends", "Exit": "door", "Boy": "boy", "Girl": "girl", "OK": "yes", "Rate": "star", "Later": "no",
    "Yes": "yes", "No": "no", "Back": "home", "Open a day": "video", "Watch": "video", "Close": "no",
    "Next day": "next", "Play again": "again", "Days": "days", "Menu": "home", "Try again": "again", "Skip day": "skip",
    "Resume": "play", "Restart": "again", "Go!": "go", "Hand in": "homework", "Pick up": "hand", "Jump": "jump",
    "Grab": "hand", "Skip": "skip", "Watch Video": "video", "Give Up": "no", "Picture": "picture", "Hint": "hint",
    "More Hints": "video", "Let's go!": "go", "Check": "yes", "No hints left": "hint",
}

ICON = 60  # canvas units
SMALL_ICON = 44  # on a button narrower than WIDE
WIDE = 220


def _label_of(o):
    for ch in o.get("children", []):
        if ch.get("name") == "Label":
            for c in ch.get("components", []):
                if c.get("type") == "Text":
                    return ch, c.get("text")
    return None, None


def each_object(node, visit):
    """Calls visit(obj) on every object of a scene (its "objects"), a list of objects or one
    object, parents before their children; returns node, so post-passes chain."""
    if isinstance(node, list):
        for n in node:
            each_object(n, visit)
    elif isinstance(node, dict):
        if "objects" in node:
            each_object(node["objects"], visit)
        else:
            visit(node)
            each_object(node.get("children", []), visit)
    return node


def _add_icon(node):
    is_button = any(c.get("type") == "Button" for c in node.get("components", []))
    label, words = _label_of(node) if is_button else (None, None)
    if label is not None and words in LABEL_ICONS and not any(ch.get("name") == "Icon" for ch in node["children"]):
        width = node.get("rect", {}).get("size", [WIDE])[0]
        icon = ICON if width >= WIDE else SMALL_ICON
        # The words take the room right of the icon, a little clear of it; a short label that
        # would not fit there on a narrow button gets a smaller font instead of reaching the icon.
        label["rect"] = {"anchor": "stretch", "pos": [icon // 2 + 10, 0], "size": [-(icon + 24), 0]}
        room = width - icon - 24
        for c in label.get("components", []):
            if c.get("type") == "Text" and len(words) <= 8:  # longer labels wrap onto two lines
                size = c.get("fontSize", 44)
                # Capitals are wider than the font's average letter ("OK" wrapped on the gate's key).
                ems = sum(0.75 if ch.isupper() else 0.62 for ch in words)
                c["fontSize"] = max(18, min(size, int(room / ems)))
        node["children"].insert(0, {"name": "Icon", "rect": {"anchor": "left", "pos": [icon // 2 + 8, 0], "size": [icon, icon]},
                                    "components": [{"type": "Image", "sprite": "icons/" + LABEL_ICONS[words],
                                                    "preserveAspect": True, "receivesPointer": False}]})


def add_icons(node):
    return each_object(node, _add_icon)
