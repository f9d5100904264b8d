#!/usr/bin/env python3
"""Writes assets/scenes/SchoolSceneDay.json from the compact description below.

The scene is data for the engine's scene loader; running this again must give the same bytes
(a test checks it). Edit the description here, not the JSON.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import minigame_play  # noqa: E402  (the balloon quiz, the puzzle and freeze tag)
import minigame_quiz  # noqa: E402  (the blackboard quiz and the name-the-picture quiz)
import gate_panel  # noqa: E402  (the grown-ups' gate)
import icons  # noqa: E402  (the icons beside the buttons' words)
import spoken_names  # noqa: E402  (what the buttons with no word say when held)

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes", "SchoolSceneDay.json")

CASH = [100, 150, 200, 250, 300, 350, 400, 450, 500, 600]


def text(id_, name, s, size=40, color="#ffffff", anchor="stretch", align="MiddleCenter", pos=None, wh=None):
    rect = {"anchor": anchor}
    if pos is not None:
        rect["pos"] = list(pos)
    if wh is not None:
        rect["size"] = list(wh)
    o = {"name": name, "rect": rect,
         "components": [{"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color}]}
    if id_:
        o["id"] = id_
    return o


def button(id_, name, label, calls, pos, size=(260, 96), color="#4caf50", anchor="center"):
    on_click = [{"target": "@manager", "component": "Manager", "method": "buttonClickSoundPlay"}]
    for c in calls:
        b = {"target": c[0], "component": c[1], "method": c[2]}
        if len(c) > 3:
            b["arg"] = c[3]
        on_click.append(b)
    o = {"name": name, "rect": {"anchor": anchor, "pos": list(pos), "size": list(size)},
         "components": [{"type": "Image", "sprite": "ui/button", "color": color}, {"type": "Button", "onClick": on_click}],
         "children": [text(None, "Label", label, size=36)]}
    if id_:
        o["id"] = id_
    return o


def label_id(o, id_):
    """Gives a button's label an id, for a component that words it."""
    o["children"][0]["id"] = id_
    return o


def mgr(method, *arg):
    return ("@manager", "Manager", method) + arg


def panel(id_, name, title, children, color="#1e3a5f", active=False, extra=None):
    o = {"id": id_, "name": name, "active": active, "rect": {"anchor": "stretch"},
         "components": [{"type": "Image", "sprite": "ui/panel", "color": color}] + (extra or []),
         "children": [text(None, "Title", title, size=64, color="#ffe066", anchor="center", pos=(0, 190), wh=(1000, 120))] + children}
    return o



# ---------------------------------------------------------------------------------------------
# The school. Metres; +x east, +z north, floor at y = 0. Walls are boxes 3 m high; a doorway is
# a gap between two wall boxes.

WALL_H = 3.0
# Each day's clock in seconds: at least three times what the autoplay needs (90 to 185 s), and
# the seated tasks do not count against it.
DAY_LIMITS = [600, 480, 480, 480, 480, 480, 540, 600, 480, 540]
WALL_T = 0.4
COLORS = {
    "grass": "#7cc46a", "road": "#5d6166", "path": "#d9c9a3", "floor": "#b8a47e", "wall": "#f6e7bd",
    "classfloor": "#a0714a", "canteen": "#8fb3c4", "hall": "#c08a4e", "bath": "#7fbcd6", "roof": "#c0504d",
    "doorframe": "#8d5a3b",
    "desk": "#a0522d", "board": "#2e7d32", "table": "#8d6e63", "tree": "#4caf50", "trunk": "#795548",
}


def box(name, center, size, color, collider=True, static=True, mesh="Box"):
    comps = []
    if collider:
        comps.append({"type": "BoxShape"})
    comps.append({"type": "MeshDraw", "mesh": mesh, "color": COLORS.get(color, color)})
    o = {"name": name, "transform": {"position": [round(c, 3) for c in center], "scale": [round(v, 3) for v in size]},
         "components": comps}
    if static:
        o["static"] = True
    return o


def wall_x(name, x, z0, z1, gaps=(), color="wall"):
    """A wall along z at x, from z0 to z1, with doorway gaps (z ranges)."""
    out, z = [], z0
    for g0, g1 in sorted(gaps) + [(z1, z1)]:
        if g0 > z:
            out.append(box(f"{name}_{len(out)}", (x, WALL_H / 2, (z + g0) / 2), (WALL_T, WALL_H, g0 - z), color))
        z = g1
    # Each doorway gets a wooden lintel, so it reads as a door and not a hole in the wall.
    for i, (g0, g1) in enumerate(sorted(gaps)):
        out.append(box(f"{name}Door{i}Top", (x, 2.6, (g0 + g1) / 2), (WALL_T + 0.06, 0.8, g1 - g0), "doorframe", collider=False))
    return out


def wall_z(name, z, x0, x1, gaps=(), color="wall"):
    out, x = [], x0
    for g0, g1 in sorted(gaps) + [(x1, x1)]:
        if g0 > x:
            out.append(box(f"{name}_{len(out)}", ((x + g0) / 2, WALL_H / 2, z), (g0 - x, WALL_H, WALL_T), color))
        x = g1
    for i, (g0, g1) in enumerate(sorted(gaps)):
        out.append(box(f"{name}Door{i}Top", ((g0 + g1) / 2, 2.6, z), (g1 - g0, 0.8, WALL_T + 0.06), "doorframe", collider=False))
    return out


def windows_z(name, z, xs):
    """Windows through a wall along x: a white frame round blue glass, seen from both sides."""
    out = []
    for i, x in enumerate(xs):
        out += [box(f"{name}{i}Frame", (x, 1.7, z), (1.8, 1.2, WALL_T + 0.04), "#ffffff", collider=False),
                box(f"{name}{i}Glass", (x, 1.7, z), (1.5, 0.9, WALL_T + 0.08), "#81d4fa", collider=False)]
    return out


def windows_x(name, x, zs):
    out = []
    for i, z in enumerate(zs):
        out += [box(f"{name}{i}Frame", (x, 1.7, z), (WALL_T + 0.04, 1.2, 1.8), "#ffffff", collider=False),
                box(f"{name}{i}Glass", (x, 1.7, z), (WALL_T + 0.08, 0.9, 1.5), "#81d4fa", collider=False)]
    return out


def tree(name, x, z):
    return {"name": name, "static": True, "transform": {"position": [x, 0, z]}, "children": [
        box("Trunk", (0, 1.0, 0), (0.4, 2.0, 0.4), "trunk"),
        box("Crown", (0, 2.8, 0), (2.2, 2.2, 2.2), "tree", collider=False, mesh="Sphere")]}


def school():
    parts = [
        box("Ground", (0, -0.5, 0), (130, 1, 100), "grass"),
        box("Road", (0, 0.01, -38), (130, 0.02, 7), "road", collider=False),
        box("FootPath", (-14, 0.01, -23), (32, 0.02, 3), "path", collider=False),
        box("FootPathNorth", (0, 0.01, -17.5), (4, 0.02, 10), "path", collider=False),
        box("BusStopSign", (-30, 1.2, -33), (0.2, 2.4, 0.2), "#1565c0"),
        box("BusStopRoof", (-30, 2.5, -32.4), (3, 0.1, 1.6), "#1565c0", collider=False),
        box("SchoolFloor", (0, 0.02, 5), (48, 0.04, 34), "floor", collider=False),
        box("ClassroomFloor", (-13.5, 0.03, 11), (21, 0.03, 22), "classfloor", collider=False),
        box("CanteenFloor", (13.5, 0.03, 11), (21, 0.03, 22), "canteen", collider=False),
        box("BathroomFloor", (-13.5, 0.03, -6), (21, 0.03, 12), "bath", collider=False),
    ]
    # Outer walls: the entrance in the south, the playground door in the north.
    parts += wall_z("SouthWall", -12, -24, 24, gaps=[(-2, 2)])
    parts += wall_z("NorthWall", 22, -24, 24, gaps=[(-1.5, 1.5)])
    parts += wall_x("WestWall", -24, -12, 22)
    parts += wall_x("EastWall", 24, -12, 22)
    # The corridor between x = -3 and 3, with doors to the four rooms.
    parts += wall_x("CorridorWestWall", -3, -12, 22, gaps=[(-7.5, -5.5), (9.5, 12.5)])
    parts += wall_x("CorridorEastWall", 3, -12, 22, gaps=[(-7.5, -5.5), (9.5, 12.5)])
    parts += wall_z("BathroomWall", 0, -24, -3)
    parts += wall_z("OfficeWall", 0, 3, 24)
    # Classroom: blackboard on the west wall, the teacher's desk before it, desks in rows.
    parts.append(box("Blackboard", (-23.6, 1.6, 11), (0.1, 1.4, 5), "board", collider=False))
    parts.append(box("BlackboardFrame", (-23.64, 1.6, 11), (0.08, 1.6, 5.2), "#795548", collider=False))
    # Chalk on the board: a line of letters and a sum, drawn as strokes.
    for i, (y, z0, w) in enumerate([(2.0, 9.2, 0.35), (2.0, 9.8, 0.35), (2.0, 10.4, 0.35), (1.55, 9.2, 1.6), (1.15, 9.2, 0.9),
                                    (1.15, 10.6, 0.5), (1.15, 11.5, 1.1), (2.0, 12.0, 0.9)]):
        parts.append(box(f"Chalk_{i}", (-23.53, y, z0 + w / 2), (0.02, 0.07, w), "#f5f5f5", collider=False))
    parts.append(box("TeacherDesk", (-20, 0.4, 11), (1.2, 0.8, 2.4), "desk"))
    for r in range(3):
        for c in range(3):
            parts.append(box(f"Desk_{r}{c}", (-16 + c * 3.5, 0.38, 5.5 + r * 4.5), (1.2, 0.76, 0.8), "desk"))
    # Classmates at the desks (the front-left desk stays free for the player) and the teacher.
    shirts = ["#ef5350", "#ab47bc", "#5c6bc0", "#26a69a", "#ffca28", "#8d6e63", "#42a5f5", "#66bb6a"]
    k = 0
    for r in range(3):
        for c in range(3):
            if (r, c) == (0, 0):
                continue
            comp = [{"type": "MeshDraw", "mesh": "Figure", "figure": k % 4, "color": shirts[k % len(shirts)], "secondaryColor": "#37474f"},
                    {"type": "AnimationController", "controller": "animators/child"}]
            comp.append({"type": "SittingKids", "AnimationIndex": k % 4} if k % 2 else {"type": "ClassStudent"})
            parts.append({"name": f"Classmate_{k}", "transform": {"position": [-16 + c * 3.5, 0.0, 4.6 + r * 4.5], "rotation": [0, 0, 0]},
                          "components": comp})
            k += 1
    # A chair at every desk, the player's included (it sits facing the blackboard).
    for r in range(3):
        for c in range(3):
            x, z = -16 + c * 3.5, 4.6 + r * 4.5
            parts += [box(f"Chair_{r}{c}", (x, 0.22, z), (0.5, 0.44, 0.5), "#5d4037", collider=False),
                      box(f"ChairBack_{r}{c}", (x, 0.75, z - 0.24), (0.5, 0.6, 0.06), "#5d4037", collider=False)]
    parts += [box("PlayerChair", (-16.6, 0.22, 3.8), (0.5, 0.44, 0.5), "#5d4037", collider=False),
              box("PlayerChairBack", (-16.36, 0.75, 3.8), (0.06, 0.6, 0.5), "#5d4037", collider=False)]
    parts += windows_z("SouthWindow", -12, [-18, -10, 10, 18]) + windows_z("NorthWindow", 22, [-18, -9, 9, 18])
    parts += windows_x("WestWindow", -24, [-6, 4, 16]) + windows_x("EastWindow", 24, [-6, 4, 16])
    # The teacher is a grown-up: half as tall again as the children, in a teal jacket.
    parts.append({"name": "Teacher", "transform": {"position": [-21.5, 0, 11], "rotation": [0, 90, 0], "scale": [1.5, 1.55, 1.5]},
                  "components": [{"type": "MeshDraw", "mesh": "Figure", "figure": 3, "color": "#00897b", "secondaryColor": "#3e2723"},
                                 {"type": "AnimationController", "controller": "animators/child"}]})
    # Canteen tables.
    for i in range(3):
        parts.append(box(f"Table_{i}", (13.5, 0.38, 6 + i * 5), (8, 0.76, 1.4), "table"))
    # Bathroom stalls.
    for i in range(3):
        parts.append(box(f"Stall_{i}", (-21 + i * 3, 1.0, -10.8), (0.2, 2.0, 2.2), "#90caf9"))
    # Sports hall: its own building east of the playground, door on its west side.
    parts.append(box("HallFloor", (40, 0.03, 34), (22, 0.03, 18), "hall", collider=False))
    parts += wall_x("HallWestWall", 29, 25, 43, gaps=[(32, 35)])
    parts += wall_x("HallEastWall", 51, 25, 43)
    parts += wall_z("HallSouthWall", 25, 29, 51)
    parts += wall_z("HallNorthWall", 43, 29, 51)
    # Balls to play with in the sports hall.
    for i, (x, z, c) in enumerate([(36, 30, "#e53935"), (42, 37, "#1e88e5"), (45, 31, "#fdd835"), (38, 39, "#43a047")]):
        parts.append({"name": f"Ball_{i}", "transform": {"position": [x, 0.35, z], "scale": [0.7, 0.7, 0.7]},
                      "components": [{"type": "PhysicsBody", "mass": 0.5}, {"type": "SphereShape", "radius": 0.5},
                                     {"type": "MeshDraw", "mesh": "Sphere", "color": c}]})
    # Playground north of the school.
    parts.append(box("Slide", (-12, 0.9, 32), (1.2, 1.8, 4), "#ff7043"))
    parts.append(box("SwingFrame", (-20, 1.5, 34), (4, 0.2, 0.2), "#ffca28", collider=False))
    parts.append(box("Sandpit", (-4, 0.03, 36), (5, 0.06, 5), "#f4d58d", collider=False))
    for i, (x, z) in enumerate([(-40, -10), (-42, 10), (-38, 30), (14, 43), (24, 40), (-30, 40), (56, 10), (56, -20)]):
        parts.append(tree(f"Tree_{i}", x, z))
    # A hedge round the grounds keeps children and balls from walking or rolling off the edge of
    # the world; where the road leaves, an unseen barrier does it so the bus can drive through.
    parts += [box("HedgeNorth", (0, 0.5, 49.5), (130, 1, 1), "tree"), box("HedgeSouth", (0, 0.5, -49.5), (130, 1, 1), "tree")]
    for side, x in (("West", -64.5), ("East", 64.5)):
        parts += [box(f"Hedge{side}North", (x, 0.5, 5), (1, 1, 79), "tree"),
                  box(f"Hedge{side}South", (x, 0.5, -45.5), (1, 1, 7), "tree"),
                  {"name": f"RoadBarrier{side}", "static": True, "transform": {"position": [x, 1.5, -38], "scale": [1, 3, 7]},
                   "components": [{"type": "BoxShape"}]}]
    return {"name": "School", "static": True, "children": parts}


# ---------------------------------------------------------------------------------------------
# Characters and days.

START = (-27.0, 0.0, -30.0)
ASSIGNMENT_DAYS = [2, 10]  # days with a homework hand-in; the HUD button hands in that day's  # where the bus leaves the children


def child(id_, name, figure, shirt, trousers):
    return {"id": id_, "prefab": "prefabs/child_player.json", "name": name, "active": False,
            "transform": {"position": list(START), "rotation": [0, 90, 0]},
            "components": [{"type": "MeshDraw", "figure": figure, "color": shirt, "secondaryColor": trousers}]}


# Named places of the school where trigger points stand.
PLACES = {
    "entrance": (0, 0, -14),
    "corridor": (0, 0, 4),
    "classroomDoor": (-6, 0, 11),
    "teacher": (-18.5, 0, 11),
    "classroom": (-12, 0, 14),
    "canteenDoor": (6, 0, 11),
    "canteen": (13.5, 0, 3.5),
    "bathroom": (-8, 0, -6.5),
    "playgroundDoor": (0, 0, 24),
    "playground": (-6, 0, 30),
    "hallDoor": (27, 0, 33.5),
    "hall": (40, 0, 34),
    "field": (10, 0, 30),
    "seat": (-16, 0, 3.8),
}


def point(id_, name, place, dlg, sit=False, task=None, on_foot=False, events=None, size=2.0):
    x, y, z = PLACES[place]
    comp = {"type": "PositioningEventTrigger", "Dlg": dlg, "PositionParticles": f"@{id_}_marker"}
    if sit:
        comp["Sit"] = True
    if on_foot:
        comp["TaskWithoutSitting"] = True
    if task is not None:
        comp["taskIndex"] = task
    if events:
        comp["OnReaching_Triger"] = events
    return {"id": id_, "name": name, "transform": {"position": [x, y, z]},
            "components": [{"type": "BoxShape", "isTrigger": True, "size": [size, 2, size], "center": [0, 1, 0]}, comp],
            "children": [{"id": f"{id_}_marker", "name": "Marker", "transform": {"position": [0, 0.05, 0], "scale": [1.6, 0.05, 1.6]},
                          "components": [{"type": "MeshDraw", "mesh": "Cylinder", "color": "#ffeb3b", "emissionColor": "#ffd54f"}]}]}


def homework(d):
    return {"id": f"d{d}homework", "name": "HandedInHomework", "active": False, "transform": {"position": [-20, 0.82, 11.6], "scale": [0.3, 0.02, 0.4]},
            "components": [{"type": "MeshDraw", "color": "#ffffff"},
                           {"type": "GiveAssignment", "AssigmentBtn": "@assignmentBtn"}]}


def seat(id_, name, dlg, task):
    """The free desk at the front: the player sits facing the blackboard and a task runs."""
    pt = point(id_, name, "seat", dlg, sit=True, task=task, size=1.6)
    pt["transform"]["rotation"] = [0, -90, 0]
    comp = pt["components"][1]
    comp["sittingPosition"] = f"@{id_}_sit"
    comp["camPosition"] = f"@{id_}_cam"
    comp["camTarget"] = f"@{id_}_look"
    # children are local to the seat, which faces -x: +z local is toward the blackboard
    pt["children"] += [{"id": f"{id_}_sit", "name": "SitPosition", "transform": {"position": [0, 0, 0.6]}},
                       {"id": f"{id_}_cam", "name": "CamPosition", "transform": {"position": [0.5, 1.9, -2.6]}},
                       {"id": f"{id_}_look", "name": "CamTarget", "transform": {"position": [0, 1.2, 5.0]}}]
    return pt


def freeze_point(id_):
    return point(id_, "FreezeTag", "field", "Its Your Turn. Freeze All Your Friend.", on_foot=True, task=2,
                 events=minigame_play.freeze_tag_point_events())


# Each day: its trigger points in play order, and any task objects under its root.
def day_points(d):
    p = f"d{d}"
    if d == 1:
        return [point(f"{p}p0", "ToSchool", "entrance", "Good morning! Walk to the school door."),
                point(f"{p}p1", "ToCorridor", "corridor", "Come in and walk down the corridor."),
                point(f"{p}p2", "ToClassroom", "classroomDoor", "Follow the sparkles to your classroom door. Go in!"),
                point(f"{p}p3", "ToTeacher", "teacher", "Say hello to your teacher."),
                point(f"{p}p4", "ToPlayground", "playground", "Break time! Run out to the playground.")], []
    if d == 2:
        give = homework(d)
        show_btn = [{"target": f"@{p}homework", "component": "GiveAssignment", "method": "AssignmentOnOff", "arg": True}]
        return [point(f"{p}p0", "ToSchool", "entrance", "A new day! Walk to the school door."),
                point(f"{p}p1", "ToClassroom", "classroomDoor", "Go to your classroom."),
                point(f"{p}p2", "HandIn", "teacher", "Give your homework to the teacher.", on_foot=True, task=5, events=show_btn),
                point(f"{p}p3", "ToCanteen", "canteenDoor", "Well done! Now go to the canteen."),
                lunch_seat(f"{p}p4", "Sit down and eat your lunch."),
                point(f"{p}p5", "ToPlayground", "playground", "Time to play outside!")], [give]
    enter = [point(f"{p}p0", "ToSchool", "entrance", "Good morning! Walk to the school door."),
             point(f"{p}p1", "ToClassroom", "classroomDoor", "Go to your classroom.")]
    quiz = minigame_quiz.quiz_starter(d, board=(-23.5, 1.6, 11), view=(-17.5, 1.8, 11))
    if d == 3:
        return enter + [seat(f"{p}p2", "QuizSeat", "Sit down. Time for the blackboard quiz!", 1),
                        point(f"{p}p3", "ToPlayground", "playground", "Great answers! Go out to play.")], [quiz]
    if d == 4:
        return enter + [seat(f"{p}p2", "PuzzleSeat", "Sit down and solve the picture puzzle.", 3),
                        point(f"{p}p3", "ToCanteen", "canteenDoor", "Well done! Walk to the canteen."),
                        point(f"{p}p4", "ToPlayground", "playground", "Now run out to the playground.")], []
    if d == 5:
        return enter + [seat(f"{p}p2", "BalloonSeat", "Sit down. Pop the balloon with the right picture!", 4),
                        point(f"{p}p3", "ToPlayground", "playground", "Super! Go out to play.")], []
    if d == 6:
        return [point(f"{p}p0", "ToSchool", "entrance", "Good morning! Walk to the school door."),
                point(f"{p}p1", "ToCorridor", "corridor", "Walk down the corridor."),
                point(f"{p}p2", "ToPlaygroundDoor", "playgroundDoor", "Your friends are waiting outside."),
                freeze_point(f"{p}p3"),
                point(f"{p}p4", "ToSchoolAgain", "playgroundDoor", "Great game! Come back inside.")], []
    if d == 7:
        return enter + [seat(f"{p}p2", "NameSeat", "Sit down and write the names of the pictures.", 6),
                        point(f"{p}p3", "FindBook", "bathroom", "Someone lost a book near the bathroom. Pick it up!", on_foot=True, task=6),
                        point(f"{p}p4", "ToPlaygroundDoor", "playgroundDoor", "Thank you! Now go out through the back door."),
                        point(f"{p}p5", "ToHall", "hall", "Go and play in the sports hall.", on_foot=True, task=7, size=3)], [pickup(d, "bathroom"), sports_hall(d)]
    if d == 2:
        pass
    if d == 8:
        return enter + [seat(f"{p}p2", "QuizSeat", "Blackboard quiz time!", 1),
                        point(f"{p}p3", "ToCanteen", "canteenDoor", "Lunch time! Go to the canteen."),
                        lunch_seat(f"{p}p4", "Sit down and eat your lunch."),
                        point(f"{p}p5", "ToPlaygroundDoor", "playgroundDoor", "Now go outside."),
                        freeze_point(f"{p}p6")], [quiz]
    if d == 9:
        return enter + [seat(f"{p}p2", "PuzzleSeat", "Solve the puzzle first.", 3),
                        point(f"{p}p3", "ToPlaygroundDoor", "playgroundDoor", "Now go outside to play."),
                        freeze_point(f"{p}p4"),
                        point(f"{p}p5", "ToSchoolAgain", "playgroundDoor", "Back inside, please.")], []
    # Day 10: the last day of the week has a bit of everything.
    return enter + [seat(f"{p}p2", "QuizSeat", "First, the blackboard quiz.", 1),
                    point(f"{p}p3", "ToTeacher", "teacher", "Give your homework to the teacher.", on_foot=True, task=5,
                          events=[{"target": f"@{p}homework", "component": "GiveAssignment", "method": "AssignmentOnOff", "arg": True}]),
                    point(f"{p}p4", "ToPlaygroundDoor", "playgroundDoor", "Now go outside."),
                    freeze_point(f"{p}p5")], [quiz, homework(d)]


def day_root(d):
    points, tasks = day_points(d)
    seq = {"type": "LevelManager", "ProgressingPositions": [f"@{pt['id']}" for pt in points]}
    for t in tasks:
        if any(c["type"] == "GiveAssignment" for c in t["components"]):
            seq["assignment"] = "@" + t["id"]
        if any(c["type"] == "QuizStarter" for c in t["components"]):
            seq["Quiz"] = "@" + t["id"]
        if any(c["type"] == "PickAble" for c in t["components"]):
            seq["pickableObject"] = "@" + t["id"]
        if any(c["type"] == "PlayInSportsHall" for c in t["components"]):
            seq["SportHallPlay"] = "@" + t["id"]
    if any(pt["components"][1].get("Sit") and pt["components"][1].get("taskIndex") == 5 for pt in points):
        seq["lunch"] = "@lunch"
    codes = {(pt["components"][1].get("Sit", False), pt["components"][1].get("taskIndex")) for pt in points}
    seq.update(minigame_play.day_task_refs(balloon=(True, 4) in codes, puzzle=(True, 3) in codes))
    return {"id": f"day{d}", "name": f"Day{d}", "active": False, "components": [seq], "children": points + tasks}


def pickup(d, place, name="LostBook", color="#e53935"):
    """Something to pick up: its glowing zone; the day's pickableObject."""
    x, y, z = PLACES[place]
    pid = f"d{d}pick"
    return {"id": pid, "name": name, "transform": {"position": [x + 1.5, 0, z]},
            "components": [{"type": "BoxShape", "isTrigger": True, "center": [0, 1, 0], "size": [3, 2, 3]},
                           {"type": "PickAble", "renderer": [f"@{pid}Look"]}],
            "children": [{"id": f"{pid}Look", "name": "Look", "transform": {"position": [0, 0.45, 0], "scale": [0.5, 0.12, 0.35]},
                          "components": [{"type": "MeshDraw", "color": color}]},
                         {"name": "Stand", "transform": {"position": [0, 0.2, 0], "scale": [0.6, 0.4, 0.6]},
                          "components": [{"type": "MeshDraw", "color": "#8d6e63"}]}]}


def sports_hall(d):
    """The inside of the sports hall as a zone: left again after playing, it counts as played."""
    return {"id": f"d{d}hall", "name": "SportsHallZone", "transform": {"position": [40, 0, 34]},
            "components": [{"type": "BoxShape", "isTrigger": True, "center": [0, 1.5, 0], "size": [21, 3, 17]},
                           {"type": "PlayInSportsHall", "display": True}]}


def lunch_seat(id_, dlg):
    pt = point(id_, "LunchSeat", "canteen", dlg, sit=True, task=5, size=1.6)
    comp = pt["components"][1]
    comp["sittingPosition"] = f"@{id_}_sit"
    comp["camPosition"] = f"@{id_}_cam"
    comp["camTarget"] = f"@{id_}_look"
    pt["children"] += [{"id": f"{id_}_sit", "name": "SitPosition", "transform": {"position": [0, 0, 0.6]}},
                       {"id": f"{id_}_cam", "name": "CamPosition", "transform": {"position": [0, 2.0, -2.2]}},
                       {"id": f"{id_}_look", "name": "CamTarget", "transform": {"position": [0, 0.8, 2.5]}}]
    return pt


def lunch_canvas():
    """Lunch on a canvas of its own: a food to tap flies to the player."""
    # Under the HUD canvas: the pause and objective panels must cover the lunch screen too.
    return {"id": "lunchCanvas", "name": "LunchCanvas", "rect": {"anchor": "stretch"},
            "components": [{"type": "Canvas", "sortingOrder": -1}, {"type": "CanvasScale", "referenceResolution": [1280, 720], "widthOrHeight": 0.5},
                           {"type": "PointerTarget"}],
            "children": [{"id": "lunch", "name": "Lunch", "active": False, "rect": {"anchor": "stretch"},
                          "components": [{"type": "Lunch", "TotalNumFoods": 3,
                                          "Fruits": ["pics/apple", "pics/banana", "pics/strawberry", "pics/grapes", "pics/orange"],
                                          "FruitImage": "@lunchFood", "MovingFruit": "@lunchFlying", "myCanvas": "@lunchCanvas",
                                          "myRect": "@lunchFlying", "background": "@lunchBackdrop"}],
                          "children": [
                              {"id": "lunchBackdrop", "name": "Backdrop", "active": False, "rect": {"anchor": "bottom", "pos": [0, 30], "size": [520, 220]},
                               "components": [{"type": "Image", "sprite": "ui/panel", "color": "#fff3e0ee"}],
                               "children": [text(None, "Hint", "Tap the food to eat it!", size=30, color="#5d4037", anchor="top", pos=(0, -10), wh=(500, 50))]},
                              {"id": "lunchFood", "name": "LunchFood", "active": False, "rect": {"anchor": "bottom", "pos": [0, 60], "size": [150, 150]},
                               "components": [{"type": "Image"},
                                              {"type": "Button", "onClick": [{"target": "@lunch", "component": "Lunch", "method": "CallStartMoving"}]}]},
                              {"id": "lunchFlying", "name": "FlyingFood", "active": False, "rect": {"size": [150, 150]},
                               "components": [{"type": "Image", "receivesPointer": False},
                                              {"type": "MovingFruit", "enabled": False, "myCanvas": "@lunchCanvas"},
                                              {"type": "ScaleTween", "enabled": False, "from": [1, 1, 1], "to": [0.2, 0.2, 0.2], "duration": 0.8}]}]}]}


# ---------------------------------------------------------------------------------------------
# The opening cut scene: the bus drives up the road, stops at the bus stop, the children board,
# the bus pulls away and the screen fades; the day then begins where the bus left the player.

BUS_STOP = (-30.0, 0.0, -38.0)


def bus_body(door_id):
    """The school bus's parts (its door on the left side, toward the front)."""
    return [
        {"name": "Body", "transform": {"position": [0, 1.5, 0], "scale": [2.6, 2.4, 9]},
         "components": [{"type": "MeshDraw", "color": "#fbc02d"}]},
        {"name": "Windows", "transform": {"position": [0, 2.1, 0.4], "scale": [2.65, 0.7, 7.2]},
         "components": [{"type": "MeshDraw", "color": "#90caf9"}]},
        {"name": "Stripe", "transform": {"position": [0, 1.1, 0], "scale": [2.66, 0.15, 9.02]},
         "components": [{"type": "MeshDraw", "color": "#212121"}]},
        {"id": door_id, "name": "Door", "transform": {"position": [-1.32, 1.2, 3.2], "scale": [0.05, 1.9, 1.1]},
         "components": [{"type": "MeshDraw", "color": "#5d4037"}, {"type": "AnimationController", "controller": "animators/bus_door", "enabled": False}]},
        *[{"name": f"Wheel{i}", "transform": {"position": [x, 0.45, z], "rotation": [0, 0, 90], "scale": [0.9, 0.3, 0.9]},
           "components": [{"type": "MeshDraw", "mesh": "Cylinder", "color": "#263238"}]}
          for i, (x, z) in enumerate([(-1.2, 3), (1.2, 3), (-1.2, -3), (1.2, -3)])]]


BUS_KIDS = [("#ff7043", 1), ("#7e57c2", 2), ("#26a69a", 3)]
ARRIVAL_BUS = (-20.0, 0.0, -38.0)


def bus_arrival():
    """The day begins with the bus standing at school: the other children step off and walk
    into the school (a short way along the foot path), then the bus pulls away."""
    bx, _, bz = ARRIVAL_BUS
    door = (bx + 3.2, bz + 1.32)  # the bus faces +x; its door is on the school side
    kids = []
    for i, (shirt, fig) in enumerate(BUS_KIDS):
        kid_id = f"arrKid{i}"
        dx = (i - 1) * 0.6
        way = [(door[0], 0.4, door[1] - 0.7), (door[0], 0.0, door[1] + 0.9), (door[0] + 1.2 + dx, 0, -30.0),
               (-12.0 + dx, 0, -23.0), (-1.0 + dx, 0, -22.0), (0.0 + dx * 0.5, 0, -15.0), (0.0 + dx * 0.5, 0, -10.0)]
        events = [[{"target": f"@{kid_id}", "component": "BusKidsController", "method": "ChangeSpeed", "arg": 1.5}]] + \
                 [[] for _ in way[1:-1]] + [[{"target": f"@{kid_id}", "component": "SceneObject", "method": "SetActive", "arg": False}]]
        kids.append({"id": kid_id, "name": f"ArrivingKid{i}", "active": False, "transform": {"position": list(way[0])},
                     "components": [{"type": "MeshDraw", "mesh": "Figure", "figure": fig, "color": shirt, "secondaryColor": "#37474f"},
                                    {"type": "AnimationController", "controller": "animators/child"},
                                    {"type": "PathMover", "waypoints": [f"@{kid_id}w{k}" for k in range(len(way))], "speed": 1.5,
                                     "onStart": True, "orientToPath": True, "events": events},
                                    {"type": "BusKidsController", "upright": True}]})
        kids.append({"name": f"ArrivingKid{i}Path", "children": [
            {"id": f"{kid_id}w{k}", "name": f"W{k}", "transform": {"position": list(p)}} for k, p in enumerate(way)]})
    return {"id": "busArrival", "name": "BusArrival",
            "components": [{"type": "BusArrival", "Bus": "@arrBus", "BusPath": "@arrBus", "Door": "@arrBusDoor",
                            "Kids": [f"@arrKid{i}" for i in range(len(BUS_KIDS))], "DriveSpeed": 9}],
            "children": [
                {"id": "arrBus", "name": "StandingBus", "active": False, "transform": {"position": list(ARRIVAL_BUS), "rotation": [0, 90, 0]},
                 "components": [{"type": "PhysicsBody", "isKinematic": True}, {"type": "BoxShape", "center": [0, 1.4, 0], "size": [2.6, 2.8, 9]},
                                {"type": "PathMover", "waypoints": ["@arrBusW0", "@arrBusW1"], "speed": 0, "onStart": True, "orientToPath": True,
                                 "events": [[], [{"target": "@arrBus", "component": "SceneObject", "method": "SetActive", "arg": False}]]}],
                 "children": bus_body("arrBusDoor")},
                {"name": "StandingBusRoute", "children": [
                    {"id": "arrBusW0", "name": "W0", "transform": {"position": list(ARRIVAL_BUS)}},
                    {"id": "arrBusW1", "name": "W1", "transform": {"position": [70.0, 0.0, bz]}}]},
                *kids]}


def bus_cut_scene():
    road = [(-64, 0, -38), (-30, 0, -38), (64, 0, -38)]
    kids = []
    for i, (shirt, fig) in enumerate(BUS_KIDS):
        kid_id = f"busKid{i}"
        start = (-32.5 + i * 0.9, 0, -33.5 - i * 0.3)
        kids.append({"id": kid_id, "name": f"BusKid{i}", "active": False, "transform": {"position": list(start)},
                     "components": [{"type": "MeshDraw", "mesh": "Figure", "figure": fig, "color": shirt, "secondaryColor": "#37474f"},
                                    {"type": "AnimationController", "controller": "animators/child"},
                                    {"type": "PathMover", "waypoints": [f"@{kid_id}w0", f"@{kid_id}w1", f"@{kid_id}w2"], "speed": 1.6,
                                     "onStart": True, "orientToPath": True,
                                     "events": [[{"target": f"@{kid_id}", "component": "BusKidsController", "method": "ChangeSpeed", "arg": 1.6}],
                                                [{"target": f"@{kid_id}", "component": "BusKidsController", "method": "InAir", "arg": True}],
                                                [{"target": f"@{kid_id}", "component": "SceneObject", "method": "SetActive", "arg": False}]]},
                                    {"type": "BusKidsController"}]})
        kids.append({"name": f"BusKid{i}Path", "children": [
            {"id": f"{kid_id}w0", "name": "W0", "transform": {"position": list(start)}},
            {"id": f"{kid_id}w1", "name": "W1", "transform": {"position": [-30.8, 0, -36.0]}},
            {"id": f"{kid_id}w2", "name": "W2", "transform": {"position": [-30.8, 0.4, -37.2]}}]})
    boarders = []
    for cid, shirt, trousers, fig in (("busBoy", "#1e88e5", "#37474f", 0), ("busGirl", "#ec407a", "#6a1b9a", 1)):
        boarders.append({"id": cid, "name": cid, "active": False, "transform": {"position": [-29.5, 0, -34.0], "rotation": [0, 180, 0]},
                         "components": [{"type": "MeshDraw", "mesh": "Figure", "figure": fig, "color": shirt, "secondaryColor": trousers},
                                        {"type": "AnimationController", "controller": "animators/child"},
                                        {"type": "PathMover", "waypoints": [f"@{cid}w0", f"@{cid}w1"], "speed": 1.6, "onStart": True, "orientToPath": True,
                                         "events": [[], [{"target": f"@{cid}", "component": "SceneObject", "method": "SetActive", "arg": False}]]},
                                        {"type": "BusKidsController"}],
                         "children": []})
        boarders.append({"name": f"{cid}Path", "children": [
            {"id": f"{cid}w0", "name": "W0", "transform": {"position": [-29.5, 0, -34.0]}},
            {"id": f"{cid}w1", "name": "W1", "transform": {"position": [-30.2, 0.4, -37.2]}}]})
    return {"id": "cutscene", "name": "BusCutScene", "children": [
        {"id": "bus", "name": "SchoolBus", "tag": "Bus", "transform": {"position": list(road[0]), "rotation": [0, 90, 0]},
         "components": [{"type": "PhysicsBody", "isKinematic": True}, {"type": "BoxShape", "center": [0, 1.4, 0], "size": [2.6, 2.8, 9]},
                        {"type": "PathMover", "waypoints": ["@busW0", "@busW1", "@busW2"], "speed": 9, "onStart": True, "orientToPath": True}],
         "children": bus_body("busDoor")},
        {"name": "BusRoute", "children": [
            {"id": f"busW{i}", "name": f"W{i}", "transform": {"position": list(p)}} for i, p in enumerate(road)]},
        {"id": "busStopZone", "name": "BusStopZone", "transform": {"position": [BUS_STOP[0] + 3.2, 0, BUS_STOP[2]]},
         "components": [{"type": "BoxShape", "isTrigger": True, "center": [0, 1, 0], "size": [2, 2, 4]},
                        {"type": "StopBus", "stopRate": 9, "BusGateAnim": "@busDoor", "kids": [f"@busKid{i}" for i in range(3)],
                         "Players": ["@busBoy", "@busGirl"], "DoorSound": "sounds/door", "SkipBtn": "@skipCutScene"}]},
        *kids, *boarders,
        {"id": "cutCam", "name": "CutSceneCanvas", "rect": {"anchor": "stretch"},
         "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "CanvasScale", "referenceResolution": [1280, 720], "widthOrHeight": 0.5},
                        {"type": "PointerTarget"}],
         "children": [button("skipCutScene", "SkipCutScene", "Skip", [("@busStopZone", "StopBus", "EndCutScene")], (-40, -40),
                             size=(200, 100), color="#607d8b", anchor="topRight")]}]}


def life():
    """Zones, doors, sounds and the children who play around the school on their own."""
    objs = []
    # The bathroom plays running water while the player is inside, and now and then a flush.
    objs.append({"name": "BathroomSounds", "transform": {"position": [-13.5, 0, -6]},
                 "components": [{"type": "BoxShape", "isTrigger": True, "center": [0, 1.5, 0], "size": [20, 3, 11]},
                                {"type": "SoundPlayer", "clip": "sounds/tap_water", "loop": True, "playOnCreate": False, "volume": 0.4},
                                {"type": "BathRoomSounds", "clips": ["sounds/flush"], "duration": 6}]})
    # The classroom door swings open while the player stands in the doorway.
    objs.append({"id": "classDoor", "name": "ClassroomDoor", "transform": {"position": [-3.2, 1.1, 9.5]},
                 "children": [{"name": "Panel", "transform": {"position": [0, 0, 1.5], "scale": [0.08, 2.2, 3.0]},
                               "components": [{"type": "MeshDraw", "color": "#8d6e63"}]}],
                 "components": [{"type": "TurnTween", "enabled": False, "from": [0, 0, 0], "to": [0, -100, 0], "duration": 0.6,
                                 "ignoreTimeScale": False}]})
    objs.append({"id": "classDoorSwitch", "name": "ClassroomDoorSwitch", "active": False,
                 "components": [{"type": "EnableDisable", "objects": ["@classDoorSign"], "OpenDoor": ["@classDoor"]}]})
    objs.append({"id": "classDoorSign", "name": "ClassroomSign", "active": False, "transform": {"position": [-2.9, 2.6, 11], "scale": [0.1, 0.4, 1.6]},
                 "components": [{"type": "MeshDraw", "color": "#ffeb3b", "emissionColor": "#ffd54f"}]})
    objs.append({"name": "ClassroomDoorZone", "transform": {"position": [-1.5, 0, 11]},
                 "components": [{"type": "BoxShape", "isTrigger": True, "center": [0, 1, 0], "size": [3, 2, 3]},
                                {"type": "TriggerOnOff", "objects": ["@classDoorSwitch"]}]})
    # The sports hall's lights are on while someone is inside.
    objs.append({"id": "hallLights", "name": "HallLights", "active": False, "children": [
        {"name": f"Lamp{i}", "transform": {"position": [33 + i * 7, 2.9, 34], "scale": [1.2, 0.1, 1.2]},
         "components": [{"type": "MeshDraw", "color": "#fff9c4", "emissionColor": "#fff59d"}]} for i in range(3)]})
    objs.append({"name": "HallInside", "transform": {"position": [40, 0, 34]},
                 "components": [{"type": "BoxShape", "isTrigger": True, "center": [0, 1.5, 0], "size": [21, 3, 17]},
                                {"type": "InteriorOner", "Interior": "@hallLights"}]})
    # Two children walk round the playground; one chases a football on the field. The ball's drag
    # stands in for the grass: a ball in Bullet rolls on for ever otherwise.
    loop = [(-18, 27), (-8, 27), (-8, 40), (-18, 40)]
    for k in range(2):
        ids = [f"wander{k}w{i}" for i in range(len(loop))]
        objs.append({"name": f"WanderPath{k}", "children": [
            {"id": ids[i], "name": f"W{i}", "transform": {"position": [x + k * 1.5, 0, z + k * 1.5]}} for i, (x, z) in enumerate(loop)]})
        objs.append({"prefab": "prefabs/background_child.json", "name": f"WanderingChild{k}",
                     "transform": {"position": [loop[k * 2][0] + k * 1.5, 0, loop[k * 2][1] + k * 1.5]},
                     "components": [{"type": "MeshDraw", "figure": 2 + k, "color": ["#ff8a65", "#9575cd"][k]},
                                    {"type": "WanderingKids", "targets": ["@" + i for i in (ids[k * 2:] + ids[:k * 2])]}]})
    objs.append({"id": "football", "name": "Football", "transform": {"position": [0, 0.3, 40], "scale": [0.5, 0.5, 0.5]},
                 "components": [{"type": "PhysicsBody", "mass": 0.4, "drag": 0.6, "angularDrag": 2}, {"type": "SphereShape", "radius": 0.5},
                                {"type": "MeshDraw", "mesh": "Sphere", "color": "#fafafa"}]})
    objs.append({"prefab": "prefabs/background_child.json", "name": "Footballer", "transform": {"position": [3, 0, 38]},
                 "components": [{"type": "MeshDraw", "figure": 1, "color": "#26c6da"},
                                {"type": "FootballerKids", "target": "@football", "maxSpeed": 2.2}]})
    return objs


def hud():
    return {"id": "hud", "name": "HUDCanvas", "rect": {"anchor": "stretch"},
            "components": [{"type": "Canvas", "sortingOrder": 0},
                           {"type": "CanvasScale", "referenceResolution": [1280, 720], "widthOrHeight": 0.5},
                           {"type": "PointerTarget"},
                           {"type": "GamePlayUIController", "GameControls": "@controls", "PlayerControls": "@playerControls",
                            "FreezeVid_Panel": "@freezeVid", "isTime": False}],
            "children": [
                {"id": "controls", "name": "Controls", "rect": {"anchor": "stretch"}, "components": [{"type": "MirrorLayout"}], "children": [
                    {"name": "Joystick", "rect": {"anchor": "bottomLeft", "pos": [60, 60], "size": [220, 220]},
                     "components": [{"type": "Image", "sprite": "ui/joystick_base", "color": "#ffffffaa"},
                                    {"type": "VirtualJoystick", "knob": "@joystickKnob", "movementRange": 80}],
                     "children": [{"id": "joystickKnob", "name": "Knob", "rect": {"anchor": "center", "size": [100, 100]},
                                   "components": [{"type": "Image", "sprite": "ui/joystick_knob", "color": "#ffffffee", "receivesPointer": False}]}]},
                    {"name": "JumpButton", "rect": {"anchor": "bottomRight", "pos": [-60, 60], "size": [130, 130]},
                     "components": [{"type": "Image", "sprite": "ui/circle", "color": "#42a5f5dd"}, {"type": "VirtualButton", "buttonName": "Jump"}],
                     "children": [text(None, "Label", "Jump", size=32)]},
                    {"name": "GrabButton", "rect": {"anchor": "bottomRight", "pos": [-220, 60], "size": [130, 130]},
                     "components": [{"type": "Image", "sprite": "ui/circle", "color": "#ffa726dd"}, {"type": "VirtualButton", "buttonName": "Grab"}],
                     "children": [text(None, "Label", "Grab", size=32)]}]},
                {"id": "playerControls", "name": "PlayerControls", "rect": {"anchor": "stretch"}},
                {"name": "CashBox", "rect": {"anchor": "topRight", "pos": [-20, -20], "size": [240, 80]},
                 "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffb300"}],
                 "children": [{"name": "Coin", "rect": {"anchor": "left", "pos": [12, 0], "size": [56, 56]},
                               "components": [{"type": "Image", "sprite": "ui/coin"}]},
                              text("cashText", "CashText", "0", size=44, anchor="center", pos=(30, 0), wh=(160, 80))]},
                # The day as a picture: the green shortens and the sun rides its end toward
                # home time; no numbers for children who cannot read them.
                {"id": "clockObj", "name": "Clock", "rect": {"anchor": "top", "pos": [0, -28], "size": [300, 56]},
                 "components": [{"type": "Image", "sprite": "ui/button", "color": "#37474fcc"},
                                {"type": "TimeController", "Bar": "@clockBar", "Sun": "@clockSun", "SunTravel": 280,
                                 "TimeUpPanel": "@timeUpPanel", "timeToCompleteLevels": DAY_LIMITS}],
                 "children": [
                     {"id": "clockBar", "name": "Bar", "rect": {"anchor": "stretch"},
                      "components": [{"type": "Image", "sprite": "ui/button", "color": "#66bb6a", "imageType": "Filled", "fillMethod": "Horizontal"}]},
                     text(None, "Home", "🏠", size=40, anchor="left", pos=(-34, 0), wh=(60, 60)),
                     text("clockSun", "Sun", "\U0001F31E", size=48, anchor="center", pos=(140, 0), wh=(72, 72))]},
                {"id": "volumeBtn", "name": "VolumeButton", "rect": {"anchor": "topLeft", "pos": [20, -20], "size": [100, 100]},
                 "components": [{"type": "Image", "sprite": "ui/sound_on"},
                                {"type": "Button", "onClick": [{"target": "@manager", "component": "Manager", "method": "VolumeOffOn"}]}]},
                {"id": "assignmentBtn", "name": "AssignmentButton", "active": False,
                 "rect": {"anchor": "bottomRight", "pos": [-40, 160], "size": [260, 110]},
                 "components": [{"type": "Image", "color": "#43a047"},
                                {"type": "Button", "onClick": [{"target": f"@d{d}homework", "component": "GiveAssignment", "method": "PutAssignment"}
                                                               for d in ASSIGNMENT_DAYS]}],
                 "children": [text(None, "Label", "Hand in", size=40)]},
                {"id": "pickBtn", "name": "PickButton", "active": False,
                 "rect": {"anchor": "bottomRight", "pos": [-40, 210], "size": [220, 100]},
                 "components": [{"type": "Image", "sprite": "ui/button", "color": "#8e24aa"},
                                {"type": "Button", "onClick": [{"target": "@manager", "component": "PickButton", "method": "Pick"}]}],
                 "children": [text(None, "Label", "Pick up", size=38)]},
                button("pauseBtn", "PauseButton", "II", [mgr("Pause")], (130, -20), size=(100, 100), color="#ef5350", anchor="topLeft"),
                button("objBtn", "ObjectiveButton", "?", [mgr("obj")], (250, -20), size=(100, 100), color="#ab47bc", anchor="topLeft"),
                {"id": "dialogueBox", "name": "DialogueBox", "rect": {"anchor": "top", "pos": [0, -110], "size": [860, 100]},
                 "components": [{"type": "Image", "sprite": "ui/panel", "color": "#fffde7ee"}, {"type": "SoundPlayer", "playOnCreate": False, "volume": 0.8},
                                {"type": "Dialogue", "dlgTxt": "@dialogueText", "typeSound": "sounds/click"}],
                 "children": [text("dialogueText", "Text", "", size=34, color="#3e2723"),
                              # Beside the box: hear the line again.
                              minigame_quiz.speaker_button("SayAgain", "@dialogueBox", "Dialogue", "SayAgain", (70, 0), anchor="right")]},
                {"id": "goodGame", "name": "GoodGame", "rect": {"anchor": "center", "pos": [0, 120], "size": [520, 140]},
                 "components": [{"type": "GoodGame", "tween": "@goodGameVisual"}],
                 "children": [{"id": "goodGameVisual", "name": "Visual", "rect": {"anchor": "stretch"},
                               "components": [{"type": "Image", "color": "#ffca28"},
                                              {"type": "ScaleTween", "from": [0.2, 0.2, 1], "to": [1, 1, 1], "duration": 0.35, "curve": "BounceOut"}],
                               "children": [text(None, "Text", "Good Game!", size=60, color="#bf360c")]}]},
                minigame_play.balloon_quiz_screen(),
                minigame_play.puzzle_screen(),
                minigame_play.freeze_tag_fade(),
            ] + minigame_quiz.hud_objects() + [
                # Later siblings lie on top: the panels that pause or end play, and the loading
                # screen, cover every task screen, so nothing of a task is tapped behind them.
                # The day is done, and "One more day?" is asked once a run (DayDone).
                panel("completePanel", "LevelCompletePanel", "Well done!", celebration() + [
                    text("dayDoneText", "DayDone", "", size=34, color="#ffffff", anchor="center", pos=(0, -295), wh=(1000, 56)),
                    label_id(button("nextBtn", "NextLevel", "\u25B6  Next day", [mgr("NextLevel")], (0, -75), size=(340, 110)), "nextBtnLabel"),
                    button(None, "Restart", "Play again", [mgr("RestartLCLF")], (-320, -200), color="#ff9800"),
                    button(None, "Days", "Days", [mgr("Days")], (0, -200), color="#7e57c2"),
                    button(None, "MainMenu", "Menu", [mgr("MainMenu")], (320, -200), color="#26a69a")],
                      extra=[{"type": "SoundPlayer", "playOnCreate": False},
                             {"type": "Celebration", "CoinText": "@celebrateCoins", "Stars": [f"@star{i}" for i in range(3)],
                              "Confetti": [f"@confetti{i}" for i in range(CONFETTI)], "cheer": "sounds/celebrate"},
                             {"type": "DayDone", "Message": "@dayDoneText", "NextLabel": "@nextBtnLabel"}]),
                panel("failPanel", "LevelFailPanel", "Try again!", [
                    button(None, "Restart", "Try again", [mgr("Restart")], (0, -10), color="#ff9800"),
                    # No video stands before a skip: a stuck child may go on to the next day.
                    button(None, "SkipDay", "Skip day", [mgr("skipNextLevel")], (-300, -150), color="#8d6e63"),
                    button(None, "MainMenu", "Menu", [mgr("MainMenu")], (300, -150), color="#26a69a")]),
                panel("pausePanel", "PausePanel", "Paused", [
                    button(None, "Resume", "Resume", [mgr("Resume")], (0, -10)),
                    button(None, "Restart", "Restart", [mgr("RestartLCLF")], (-300, -150), color="#ff9800"),
                    button(None, "Rate", "Rate us", [mgr("RateUs")], (0, -150), color="#fbc02d"),
                    button(None, "MainMenu", "Menu", [mgr("MainMenu")], (300, -150), color="#26a69a")]),
                panel("objectivePanel", "ObjectivePanel", "Today", [
                    {"name": "Objective", "rect": {"anchor": "center", "pos": [0, 30], "size": [1000, 220]},
                     "components": [{"type": "Text", "text": "O", "fontSize": 36, "alignment": "MiddleCenter", "color": "#ffffff"},
                                    {"type": "ObjectiveTextPrint"}]},
                    button(None, "OK", "OK", [mgr("OK")], (0, -170))]),
                # Stars are a grown-up's to give: the store opens behind the gate.
                panel("ratePanel", "RateUsPanel", "Grown-ups: rate the game?", [
                    button(None, "Yes", "Rate", [mgr("Rate_yes")], (-160, -60), color="#fbc02d"),
                    button(None, "Later", "Later", [mgr("Later")], (160, -60), color="#90a4ae")]),
                panel("resumePanel", "ResumePanel", "Ready?", [button(None, "Go", "Go!", [mgr("checking")], (0, -60))]),
                panel("freezeVid", "FreezeVideoPanel", "Out of tries", [
                    {"name": "Message", "rect": {"anchor": "center", "pos": [0, 40], "size": [1000, 100]},
                     "components": [{"type": "Text", "text": "No video is available. Try again later!", "fontSize": 34, "alignment": "MiddleCenter"}]},
                    button(None, "Watch", "OK", [mgr("showVidNotPanel"), mgr("Restart")], (0, -120), color="#90a4ae")]),
                {"id": "vidNotPanel", "name": "VideoNotAvailable", "active": False,
                 "rect": {"anchor": "bottom", "pos": [0, 140], "size": [700, 90]},
                 "components": [{"type": "Image", "color": "#37474fee"},
                                {"type": "MoveTween", "from": [0, -120, 0], "to": [0, 140, 0], "duration": 0.4, "curve": "EaseOut"}],
                 "children": [text(None, "Text", "No video available right now.", size=32)]},
                {"name": "DayTitle", "rect": {"anchor": "stretch"}, "components": [
                    {"type": "DayTitleCard", "Card": "@dayCard", "Label": "@dayCardText"}], "children": [
                    # Low, between the stick and the buttons and above the banner: the arrow
                    # and the child stay in view while it shows.
                    {"id": "dayCard", "name": "DayCard", "active": False, "rect": {"anchor": "bottom", "pos": [0, 130], "size": [320, 100]},
                     "components": [{"type": "Image", "sprite": "ui/button", "color": "#ffb300", "receivesPointer": False},
                                    {"type": "ScaleTween", "from": [0.3, 0.3, 1], "to": [1, 1, 1], "duration": 0.4, "curve": "BounceOut"}],
                     "children": [no_taps(text("dayCardText", "Text", "Day", size=64, color="#ffffff"))]}]},
                panel("timeUpPanel", "TimeUpPanel", "☀️  More time?", [
                    button(None, "GoOn", "▶  Go on", [("@clockObj", "TimeController", "MoreTime")], (0, -40), size=(360, 140))]),
                panel("loading", "Loading", "Loading...", [])
            ]}


def no_taps(o):
    """A label that a tap goes through, to whatever lies under it."""
    for c in o.get("components", []):
        if c.get("type") == "Text":
            c["receivesPointer"] = False
    return o


CONFETTI = 16


def celebration():
    """Up to three stars, the day's coins counting up, and confetti over the panel."""
    colors = ["#ef5350", "#ffca28", "#66bb6a", "#42a5f5", "#ab47bc", "#ff7043"]
    confetti = [{"id": f"confetti{i}", "name": f"Bit{i}", "rect": {"anchor": "center", "pos": [0, 500], "size": [16, 26]},
                 "components": [{"type": "Image", "color": colors[i % len(colors)], "receivesPointer": False}]}
                for i in range(CONFETTI)]
    stars = [{"id": f"star{i}", "name": f"Star{i}", "active": False, "rect": {"anchor": "center", "pos": [-130 + 130 * i, 95 + (12 if i == 1 else 0)],
                                                                                 "size": [110, 110]},
              "components": [{"type": "Image", "sprite": "ui/star", "color": "#ffd54f", "receivesPointer": False}]} for i in range(3)]
    coins = {"name": "Coins", "rect": {"anchor": "center", "pos": [0, 15], "size": [300, 70]},
             "children": [{"name": "Coin", "rect": {"anchor": "left", "pos": [10, 0], "size": [60, 60]},
                           "components": [{"type": "Image", "sprite": "ui/coin", "receivesPointer": False}]},
                          text("celebrateCoins", "Count", "+0", size=50, color="#ffe066", anchor="center", pos=(40, 0), wh=(200, 70))]}
    return [{"name": "Confetti", "rect": {"anchor": "stretch"}, "children": confetti}] + stars + [coins]


def guide_arrow():
    """A chunky 3D arrow: a round shaft and a chevron head, floating ahead of the child at
    chest height and bobbing forward, so it reads as "this way" and never hides the child."""
    def part(name, pos, size, yaw=0, color="#ffca28", mesh="Box"):
        return {"name": name, "transform": {"position": list(pos), "rotation": [0, yaw, 0] if mesh == "Box" else [90, 0, 0],
                                            "scale": list(size)},
                "components": [{"type": "MeshDraw", "mesh": mesh, "color": color, "emissionColor": "#3a2c00"}]}
    return {"id": "arrow", "name": "DirectionArrow", "transform": {"position": list(START[:1]) + [2.6] + list(START[2:])},
            "components": [{"type": "DirectionArrow"}, {"type": "ArrowFollow", "height": 1.2, "ahead": 1.6, "bob": 0.08}],
            "children": [part("Shaft", (0, 0, -0.22), (0.16, 0.14, 0.6)),
                         part("HeadLeft", (-0.16, 0, 0.2), (0.14, 0.16, 0.5), yaw=45, color="#ff9800"),
                         part("HeadRight", (0.16, 0, 0.2), (0.14, 0.16, 0.5), yaw=-45, color="#ff9800")]}


def guide_trail():
    """Sparkles on the floor from the arrow along the walkable way to the open point."""
    dots = [{"id": f"trail{i}", "name": f"Sparkle{i}", "transform": {"position": [0, -5, 0], "scale": [0, 0, 0]},
             "components": [{"type": "MeshDraw", "mesh": "Cylinder", "color": "#fff59d", "emissionColor": "#ffd54f"}]}
            for i in range(8)]
    return {"name": "GuideTrail", "components": [{"type": "PathTrail", "dots": [f"@trail{i}" for i in range(8)],
                                                  "spacing": 1.1, "speed": 1.4, "size": 0.32}],
            "children": dots}


def scene():
    days = [day_root(d) for d in range(1, 11)]
    objects = [
        {"name": "Global", "components": [{"type": "Global"}]},
        {"id": "manager", "name": "GameManager", "components": [
            {"type": "SoundPlayer", "playOnCreate": False},
            {"type": "Manager", "LevelNum": 0, "showCutscene": True, "CutScene": "@cutscene", "canvas": "@hud",
             "Characters": ["@boy", "@girl"], "TPSCamControl": "@camObj", "levels": [f"@day{d}" for d in range(1, 11)],
             "LevelCompletePenal": "@completePanel", "LevelFailPenal": "@failPanel", "loading": "@loading",
             "levelCompleteSound": "sounds/complete", "levelFailSound": "sounds/fail", "buttonClickSound": "sounds/click",
             "nextLevelBtn": "@nextBtn", "GamePlayMusic": "@music", "Volume": "@volumeBtn",
             "PuzzleElementStickSound": "sounds/snap", "QuizTypeSound": "sounds/quiz", "BellSound": "sounds/bell",
             "Arrow": "@arrow", "DirectionalLight": "@sun", "WrongQuesetionBuzzer": "sounds/buzzer",
             "ControlsToOff": ["@controls"], "volOn": "ui/sound_on", "volOff": "ui/sound_off", "Cash": CASH, "CashText": "@cashText", "CCamCont": "@camObj",
             "ObjectivePenal": "@objectivePanel", "PausePenal": "@pausePanel", "RateUsPenal": "@ratePanel",
             "vidNotPanel": "@vidNotPanel", "ResumePanel": "@resumePanel"},
            {"type": "PickButton", "pickButton": "@pickBtn"}]},
        {"id": "music", "name": "GamePlayMusic",
         "components": [{"type": "SoundPlayer", "clip": "sounds/music_level", "loop": True, "playOnCreate": False, "volume": 0.4}]},
        {"id": "soundManager", "name": "SoundManager", "components": [
            {"type": "SoundPlayer", "playOnCreate": False},
            {"type": "SoundManager", "Sound": "@soundManager",
             "My_Sounds": ["sounds/wrong", "sounds/fail", "sounds/celebrate", "sounds/click", "sounds/whoosh", "sounds/right"],
             # The level music goes quiet (about -12 dB) under the blackboard quiz and the puzzle.
             "QuietUnder": ["@mcqScreen", "@puzzleScreen"], "QuietLevel": 0.25, "FadeSeconds": 0.5}]},
        {"name": "AudioManager", "components": [{"type": "SoundPlayer", "playOnCreate": False}, {"type": "AudioManager"}]},
        {"id": "chime", "name": "PointChime", "components": [{"type": "SoundPlayer", "playOnCreate": False, "volume": 0.6},
                                                             {"type": "PointCheer", "chime": "sounds/right", "Ring": "@burst"}]},
        {"id": "burst", "name": "PointBurst", "active": False, "transform": {"scale": [0.4, 0.03, 0.4]},
         "components": [{"type": "MeshDraw", "mesh": "Cylinder", "color": "#fff59d", "emissionColor": "#ffd54f"},
                        {"type": "ScaleTween", "enabled": False, "from": [0.4, 0.03, 0.4], "to": [3.2, 0.03, 3.2], "duration": 0.6,
                         "curve": "EaseOut", "onFinished": [{"target": "@burst", "component": "SceneObject", "method": "SetActive", "arg": False}]}]},
        {"name": "AdManager", "components": [{"type": "AdManager1", "isDebug": False, "isOnTop": False}]},
        {"name": "Fade", "components": [{"type": "Fade"}]},
        {"name": "RoutineHost", "components": [{"type": "CentralizedRoutineHost"}]},
        {"id": "sun", "name": "Directional Light", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "intensity": 1.0}]},
        {"id": "camObj", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [-22, 4.5, -28], "rotation": [14, 225, 0]},
         "components": [{"type": "Camera", "farClipPlane": 300}, {"type": "OrbitCamera", "enabled": False},
                        {"type": "ClassCameraController", "enabled": False, "MovementSpeed": 2}]},
        child("boy", "Boy", 0, "#1e88e5", "#37474f"),
        child("girl", "Girl", 1, "#ec407a", "#6a1b9a"),
        bus_cut_scene(),
        bus_arrival(),
        guide_arrow(),
        guide_trail(),
        {"name": "SchoolDays", "children": days},
        school(),
        minigame_play.puzzle_object(board_target_pos=(-23.3, 1.5, 11), cam_pos=(-19, 1.7, 11)),
    ] + minigame_play.freeze_tag_objects(center=(10, 0, 32)) + life() + [
        hud(),
        lunch_canvas(),
        gate_panel.gate_canvas(),
    ]
    return {"objects": objects}


def main():
    data = json.dumps(spoken_names.add_spoken_names(icons.add_icons(scene())), indent=1, sort_keys=False) + "\n"
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    with open(out, "w", encoding="utf-8") as f:
        f.write(data)


if __name__ == "__main__":
    main()
