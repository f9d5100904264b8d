"""Scene objects for the balloon quiz, the picture puzzle and freeze tag.

make_level_scene.py calls these: the two screens go under the HUD canvas, the freeze-tag
friends and spots into the playground, and task references onto a day's LevelManager.
"""

import os
import sys

import minigame_quiz  # noqa: E402  (the speaker button)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "puzzle"))
import make_puzzle_picture  # noqa: E402  (the puzzle pictures and their spoken names)

BALLOON_KEYS = ["cat", "dog", "bird", "fish", "pig"]
BALLOONS = 4  # the level lets two, three or four of them rise, one the balloon asked for
# The puzzle cuts the day's picture into 2 x 2 up to 4 x 4 pieces at run time: the scene holds
# places and pieces for the largest grid, and the board and the tray they are laid out in.
PIECES = 16
GRID = 4
BOARD = 384  # canvas units a side: 96 a piece at 4 x 4, an eighth of a small phone's screen
BOARD_POS = (-170, 60)  # clear of the hint buttons in the bottom-left corner
TRAY_POS, TRAY_SIZE = (290, -42), (480, 455)  # clear of the speaker button above and the banner below


def _text(name, s, pos, size=(800, 70), font=44, id_=None, anchor="center"):
    o = {"name": name, "rect": {"anchor": anchor, "pos": list(pos), "size": list(size)},
         "components": [{"type": "Text", "text": s, "fontSize": font, "alignment": "MiddleCenter", "color": "#ffffff"}]}
    if id_:
        o["id"] = id_
    return o


from gate_panel import NO_VIDEO, gated  # noqa: E402  (video offers wait for a grown-up)


def _button(name, label, target, comp, method, pos, id_=None, active=True, arg=None, color="#4caf50", anchor="center", width=240):
    call = {"target": target, "component": comp, "method": method}
    if arg is not None:
        call["arg"] = arg
    # 100 high: an eighth of a small phone's screen, the least a child's finger should get.
    o = {"name": name, "active": active, "rect": {"anchor": anchor, "pos": list(pos), "size": [width, 100]},
         "components": [{"type": "Image", "sprite": "ui/button", "color": color}, {"type": "Button", "onClick": [call]}],
         "children": [_text("Label", label, (0, 0), (width, 100), 32, anchor="stretch")]}
    if id_:
        o["id"] = id_
    return o


def balloon_quiz_screen():
    """The balloon quiz under the HUD canvas; inactive until the sequencer opens it."""
    balloons, starts = [], []
    for i, key in enumerate(BALLOON_KEYS[:BALLOONS]):
        x = -390 + 260 * i
        starts.append({"id": f"bqStart{i}", "name": f"Start{i}", "rect": {"anchor": "bottom", "pos": [x, 80]}})
        balloons.append({
            "id": f"bqBalloon{i}", "name": key, "tag": "Baloon",
            "rect": {"anchor": "bottom", "pos": [x, 80], "size": [130, 150]},
            "components": [
                {"type": "Image", "sprite": f"pics/{key}"},
                {"type": "RectTrigger", "isTrigger": True},
                {"type": "MoveTween", "enabled": False, "from": [x, 80, 0], "to": [x, 760, 0],
                 "duration": 9 + i, "ignoreTimeScale": False},
                {"type": "Button", "onClick": [{"target": "@balloonQuiz", "component": "Testing",
                                                "method": "Baloon_BtnClick", "arg": f"@bqBalloon{i}"}]}],
            "children": [
                {"name": "Right", "active": False, "rect": {"anchor": "center", "size": [60, 60]},
                 "components": [{"type": "Image", "sprite": "ui/star", "color": "#4caf50"}, {"type": "AnimationController", "controller": "animators/feedback_mark"}, {"type": "TrueFalse"}]},
                {"name": "Wrong", "active": False, "rect": {"anchor": "center", "size": [60, 60]},
                 "components": [{"type": "Image", "sprite": "ui/circle", "color": "#e53935"}, {"type": "AnimationController", "controller": "animators/feedback_mark"}, {"type": "TrueFalse"}]}]})
    offer = {"id": "bqOffer", "name": "BalloonOffer", "active": False, "rect": {"anchor": "stretch"},
             "components": [{"type": "Image", "sprite": "ui/panel", "color": "#1e3a5fee"}],
             "children": [
                 _text("Title", "", (0, 180), id_="bqOfferTitle", font=60),
                 _text("Msg", "", (0, 80), id_="bqOfferMsg"),
                 _text("NoVideo", "Videos are not available here: give up, or ask for another go.", (0, 10), (1000, 60), 30),
                gated(_button("Video", "Another go", "@bqEnd", "EndPoint", "WatchVideo", (-160, -120), id_="bqVideo", active=False),
                      [{"target": "@balloonQuiz", "component": "Testing", "method": "BaloonReward"}]),
                 _button("GiveUp", "Give Up", "@bqEnd", "EndPoint", "Fail", (160, -120), color="#e53935")]}
    return {"id": "balloonQuiz", "name": "BalloonQuiz", "active": False, "rect": {"anchor": "stretch"},
            "components": [{"type": "Testing",
                            "Baloons": [f"@bqBalloon{i}" for i in range(BALLOONS)],
                            "Balonns_Images": [f"pics/{k}" for k in BALLOON_KEYS], "LibraryPictures": True,
                            "Positions": [f"@bqStart{i}" for i in range(BALLOONS)],
                            "Bg": "@bqBg", "All_Anims": ["Slide", "Zoom", "Spin", "Wobble"], "Qstn": "@bqPrompt",
                            "Questions": list(BALLOON_KEYS), "Designs": ["ui/panel", "ui/circle"], "QstnPic": "@bqPromptPic"}],
            "children": [
                {"id": "bqBg", "name": "Background", "rect": {"anchor": "stretch"},
                 "components": [{"type": "Image", "sprite": "ui/panel", "color": "#90caf9", "receivesPointer": False},
                                {"type": "AnimationController", "controller": "animators/quiz_background", "enabled": False}]},
                *starts, *balloons,
                _text("Prompt", "", (0, -60), (900, 80), 52, id_="bqPrompt", anchor="top"),
                # The balloon asked for, as a picture beside the words.
                {"id": "bqPromptPic", "name": "PromptPicture", "rect": {"anchor": "top", "pos": [-540, -60], "size": [110, 110]},
                 "components": [{"type": "Image", "preserveAspect": True, "receivesPointer": False}]},
                minigame_quiz.speaker_button("SayAgain", "@balloonQuiz", "Testing", "SayPrompt", (540, -60), anchor="top"),
                {"id": "bqEnd", "name": "EndZone", "rect": {"anchor": "top", "pos": [0, 0], "size": [1400, 30]},
                 "components": [{"type": "RectTrigger", "isTrigger": True},
                                {"type": "EndPoint", "RewardedPanel": "@bqOffer", "Msg": "@bqOfferMsg",
                                 "Title": "@bqOfferTitle", "Video_Btn": "@bqVideo"}]},
                offer]}


def puzzle_screen():
    """The puzzle screen under the HUD canvas; the Puzzle and Puzzle_Starter sit on it."""
    places, pieces = [], []
    cell = BOARD // GRID
    first = "puzzle/" + make_puzzle_picture.PICTURES[0][0]
    for i in range(PIECES):
        r, c = divmod(i, GRID)
        places.append({"id": f"pzPlace{i}", "name": f"Place{i}", "tag": "DroppingPosition",
                       "rect": {"anchor": "center", "size": [cell, cell],
                                "pos": [BOARD_POS[0] - BOARD // 2 + (c + 0.5) * cell, BOARD_POS[1] + BOARD // 2 - (r + 0.5) * cell]},
                       "components": [{"type": "Image", "sprite": "ui/panel", "color": "#ffffff30"},
                                      {"type": "RectTrigger", "isTrigger": True, "size": [cell // 2, cell // 2]},
                                      {"type": "PBaseElement", "myPuzzle": "@puzzle"},
                                      {"type": "ScaleTween", "enabled": False, "to": [1.15, 1.15, 1], "loop": "PingPong", "duration": 0.4}]})
        tx = TRAY_POS[0] - TRAY_SIZE[0] / 2 + (c + 0.5) * TRAY_SIZE[0] / GRID
        ty = TRAY_POS[1] + TRAY_SIZE[1] / 2 - (r + 0.5) * TRAY_SIZE[1] / GRID
        pieces.append({"id": f"pzPiece{i}", "name": f"Piece{i}",
                       "rect": {"anchor": "center", "pos": [tx, ty], "size": [cell, cell]},
                       "components": [{"type": "Image", "sprite": first, "spriteRect": [c / GRID, r / GRID, 1 / GRID, 1 / GRID]},
                                      {"type": "RectTrigger", "isTrigger": True, "size": [cell * 0.3, cell * 0.3], "enabled": False},
                                      {"type": "DragElement", "enabled": False},
                                      {"type": "ScaleTween", "enabled": False, "to": [1.15, 1.15, 1], "loop": "PingPong", "duration": 0.4}]})
    board_rect = {"anchor": "center", "pos": list(BOARD_POS), "size": [BOARD, BOARD]}
    return {"id": "puzzleScreen", "name": "PuzzleScreen", "active": False, "rect": {"anchor": "stretch"},
            "components": [{"type": "Image", "sprite": "ui/panel", "color": "#263238"},
                           {"type": "Puzzle_Starter", "UpperElements": "@pzPieces", "MainImg": "@pzWhole",
                            "CrossBtn": "@pzCross", "Reward_Panel": "@pzReward"}],
            "children": [
                # The board's frame behind the places, and the tray the pieces lie scattered in.
                # The board shows the day's picture faintly, so a piece's place can be found by
                # what it shows.
                {"id": "pzBoardFrame", "name": "BoardFrame", "rect": {"anchor": "center", "pos": list(BOARD_POS), "size": [BOARD + 16, BOARD + 16]},
                 "components": [{"type": "Image", "sprite": "ui/panel", "color": "#5d4037", "receivesPointer": False}]},
                {"id": "pzBoard", "name": "Board", "rect": dict(board_rect),
                 "components": [{"type": "Image", "sprite": first, "color": "#ffffff55", "receivesPointer": False}]},
                {"id": "pzTray", "name": "Tray", "rect": {"anchor": "center", "pos": list(TRAY_POS), "size": list(TRAY_SIZE)}},
                *places,
                {"id": "pzPieces", "name": "Pieces", "active": False, "rect": {"anchor": "stretch"},
                 "components": [{"type": "AnimationController", "controller": "animators/puzzle_pieces"}, {"type": "Upper_elements"}], "children": pieces},
                {"id": "pzWhole", "name": "WholePicture", "rect": dict(board_rect),
                 "components": [{"type": "Image", "sprite": first},
                                {"type": "Button", "onClick": [{"target": "@puzzle", "component": "Puzzle", "method": "SayPicture"}]}]},
                minigame_quiz.speaker_button("SayAgain", "@puzzle", "Puzzle", "SayPrompt", (-60, -60), anchor="topRight"),
                _button("Cross", "X", "@puzzleScreen", "Puzzle_Starter", "CloseLook", (TRAY_POS[0], 265), id_="pzCross", active=False, color="#e53935"),
                # Look at the picture, then tap to break it into pieces (beside it, where they will lie).
                {"id": "pzGo", "name": "PuzzleGo", "rect": {"anchor": "center", "pos": list(TRAY_POS), "size": [300, 100]},
                 "components": [{"type": "Image", "sprite": "ui/button", "color": "#43a047"},
                                {"type": "Button", "onClick": [
                                    {"target": "@puzzleScreen", "component": "Puzzle_Starter", "method": "StartPuzzle"},
                                    {"target": "@pzGo", "component": "SceneObject", "method": "SetActive", "arg": False}]}],
                 "children": [{"name": "Label", "rect": {"anchor": "stretch"},
                               "components": [{"type": "Text", "text": "Let's go!", "fontSize": 40, "alignment": "MiddleCenter"}]}]},
                # Held to the screen's bottom-left corner, one above the other, whatever its width:
                # clear of the board and of the banner in the bottom middle.
                gated(_button("SeePicture", "Picture", "@puzzleScreen", "Puzzle_Starter", "Show_RewardedPanel", (30, 30), id_="pzSee",
                              anchor="bottomLeft", width=220),
                      [{"target": "@puzzleScreen", "component": "Puzzle_Starter", "method": "Puzzle_Reward"}]),
                _button("Hint", "Hint", "@puzzle", "Puzzle", "ShowHint", (30, 150), id_="pzHint", anchor="bottomLeft", width=220),
                _text("HintCount", "", (260, 170), (60, 60), 36, id_="pzHintCount", anchor="bottomLeft"),
                gated(_button("MoreHints", "More Hints", "@puzzle", "Puzzle", "WatchVideoToGetHints", (30, 150), id_="pzVideo", active=False,
                              anchor="bottomLeft", width=220),
                      [{"target": "@puzzle", "component": "Puzzle", "method": "AddVideoReward"}], notice=NO_VIDEO),
                {"id": "pzReward", "name": "PictureOffer", "active": False, "rect": {"anchor": "center", "size": [700, 300]},
                 "components": [{"type": "Image", "sprite": "ui/panel", "color": "#1e3a5fee"}],
                 "children": [_text("Msg", "Videos are not available here.", (0, 60), (650, 60), 34),
                              _button("Close", "OK", "@pzReward", "SceneObject", "SetActive", (0, -80), arg=False)]},
                {"id": "pzLook", "name": "Look", "active": False, "rect": dict(board_rect),
                 "components": [{"type": "Image", "sprite": first}]},
                {"id": "pzLookToShow", "name": "LookToShow", "active": False, "rect": dict(board_rect),
                 "components": [{"type": "Image", "sprite": first}]},
                {"id": "pzWin", "name": "WinEffect", "active": False, "rect": {"anchor": "center", "size": [500, 120]},
                 "components": [{"type": "Text", "text": "Well done!", "fontSize": 72, "alignment": "MiddleCenter", "color": "#ffe066"}]}]}


def puzzle_object(board_target_pos=(0, 1.5, 9), cam_pos=(0, 1.6, 5)):
    """The puzzle's behaviour object in the classroom: camera target and anchor as children."""
    return {"id": "puzzle", "name": "PuzzleBoard", "transform": {"position": list(board_target_pos)},
            "components": [{"type": "Puzzle", "PuzzleCanvasScreen": "@puzzleScreen",
                            "BaseElements": [f"@pzPlace{i}" for i in range(PIECES)],
                            "UperElements": [f"@pzPiece{i}" for i in range(PIECES)],
                            "look": "@pzLook", "PuzzleLookToShow": "@pzLookToShow", "NumOfHints": 3,
                            "hintCountTxt": "@pzHintCount", "hintBtn": "@pzHint", "videoBtn": "@pzVideo",
                            "tartget": "@pzCamTarget", "position": "@pzCamPos", "WinEffc": "@pzWin",
                            "PictureName": make_puzzle_picture.PICTURES[0][1],
                            # One picture a puzzle day, chosen by the day's number.
                            "GridSize": 3, "GridFromLevel": True, "Board": "@pzBoard", "Tray": "@pzTray",
                            "Pictures": ["puzzle/" + k for k, _, _ in make_puzzle_picture.PICTURES],
                            "PictureNames": [n for _, n, _ in make_puzzle_picture.PICTURES],
                            "WholeImages": ["@pzBoard", "@pzWhole", "@pzLook", "@pzLookToShow"]}],
            "children": [{"id": "pzCamTarget", "name": "CamTarget"},
                         {"id": "pzCamPos", "name": "CamPosition", "transform": {"position": [cam_pos[0] - board_target_pos[0],
                                                                                            cam_pos[1] - board_target_pos[1],
                                                                                            cam_pos[2] - board_target_pos[2]]}}]}


def freeze_tag_objects(center=(-6, 0, 32), figures=(1, 2, 3)):
    """Freeze tag in the playground: the game, three friends, their targets and five spots.

    The fade image is the HUD's own ("@ftFade", see freeze_tag_fade()); the spot shuffler sits
    under AssignTargets so that it starts only once play has begun.
    """
    cx, cy, cz = center
    spots = [(cx + dx, cy, cz + dz) for dx, dz in ((-5, -4), (5, -4), (0, 5), (-6, 4), (6, 4))]
    objs = [{"id": "freezeTag", "name": "FreezeTag", "transform": {"position": list(center)},
             "components": [{"type": "FreezeTagGame", "allPlayers": [f"@ftFriend{i}" for i in range(3)],
                             "FadeImg": "@ftFade", "AssignTargts": "@ftAssign"}]},
            {"id": "ftAssign", "name": "AssignTargets", "active": False,
             "components": [{"type": "Set_RandomTarget", "Kids_Tar": [f"@ftTarget{i}" for i in range(3)],
                             "Targets": [f"@ftSpot{i}" for i in range(len(spots))]}]}]
    for i, p in enumerate(spots):
        objs.append({"id": f"ftSpot{i}", "name": f"FreezeSpot{i}", "transform": {"position": list(p)}})
    for i in range(3):
        fx, fz = cx - 3 + 3 * i, cz
        objs.append({"id": f"ftTarget{i}", "name": f"FriendTarget{i}", "active": False,
                     "transform": {"position": list(spots[i])}})
        objs.append({"id": f"ftFriend{i}", "name": f"Friend{i}", "transform": {"position": [fx, 0, fz]},
                     "components": [{"type": "MeshDraw", "mesh": "Figure", "figure": figures[i]},
                                    {"type": "AnimationController", "controller": "animators/child"},
                                    {"type": "NavAgent", "stoppingDistance": 0.5, "speed": 0},
                                    {"type": "PhysicsBody", "isKinematic": True},
                                    {"type": "CapsuleShape", "center": [0, 0.7, 0], "height": 1.4, "radius": 0.3},
                                    {"type": "FriendsController", "target": f"@ftTarget{i}", "maxSpeed": 2.5,
                                     "MrFreeze": f"@ftMark{i}", "MrFreezeSprite": "ui/star"}],
                     "children": [{"id": f"ftMark{i}", "name": "FreezeMark", "active": False,
                                   "transform": {"position": [0, 2.1, 0], "scale": [0.5, 0.5, 0.5]},
                                   "components": [{"type": "MeshDraw", "mesh": "Plane", "castShadows": False},
                                                  {"type": "LookCamera"}]}]})
    return objs


def freeze_tag_fade():
    """The fade image under the HUD canvas (inactive outside the fades)."""
    return {"id": "ftFade", "name": "FreezeFade", "active": False, "rect": {"anchor": "stretch"},
            "components": [{"type": "Image", "color": [0.05, 0.1, 0.3, 0.0]}]}


def freeze_tag_point_events():
    """The arrival event of the freeze-tag trigger point begins the game."""
    return [{"target": "@freezeTag", "component": "FreezeTagGame", "method": "CallStartGame"}]


def day_task_refs(balloon=False, puzzle=False):
    """Fields for a day's LevelManager (needs the sequencer's BaloonQuiz, puzzle and freezeGame)."""
    refs = {}
    if balloon:
        refs["BaloonQuiz"] = "@balloonQuiz"
    if puzzle:
        refs["puzzle"] = "@puzzle"
    return refs
