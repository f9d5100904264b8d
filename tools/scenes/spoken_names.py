"""What the buttons with no word on them say when held (a child who cannot read hears them).

add_spoken_names(scene) gives each button named below a SpokenName component. A switch says
what it shows now: while its picture is one of the sprites, the name beside that sprite. Run it
on a scene before writing it; schoolday-check reports a button drawn from ui/ or icons/ that
has no word and no spoken name.
"""

import icons

SOUND = {"text": "Sound on", "sprites": ["ui/sound_off"], "names": ["Sound off"]}

NAMES = {
    "VolumeButton": SOUND,
    "VolumeButton2": SOUND,
    "VoiceButton": {"text": "Voice loud", "sprites": ["icons/voice_quiet", "icons/voice_off"], "names": ["Voice quiet", "Voice off"]},
    "WordsButton": {"text": "Words", "sprites": ["icons/words_big", "icons/words_off"], "names": ["Big words", "No words"]},
    "StickSide": {"text": "Change sides"},
    "PauseButton": {"text": "Pause"},
    "ObjectiveButton": {"text": "What to do"},
    "SayAgain": {"text": "Hear it again"},
    "Cross": {"text": "Close"},
}


def _add_spoken_name(node):
    comps = node.get("components", [])
    if node.get("name") in NAMES and any(c.get("type") == "Button" for c in comps) \
            and not any(c.get("type") == "SpokenName" for c in comps):
        comps.append(dict({"type": "SpokenName"}, **NAMES[node["name"]]))


def add_spoken_names(node):
    return icons.each_object(node, _add_spoken_name)
