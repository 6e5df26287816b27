"""The gameplay HUD template: the on-screen controls and the gameplay buttons' component."""
from content.common import hooks, ui_rect, write_resource


def round_button(name, anchor, pos, colour, kind="TouchButton", size=(130, 130), active=True, label=None):
    comps = [{"component": "Image", "color": colour}, {"component": kind}]
    children = [ui_rect("Label", ((0, 0), (1, 1)), (0, 0), (0, 0),
                        [{"component": "Text", "text": label or name, "fontSize": 22, "alignment": "MiddleCenter",
                          "raycastTarget": False}])]
    return ui_rect(name, anchor, pos, size, comps, children, active)


def gameplay_hud():
    bl, br, tr, tl = ((0, 0), (0, 0)), ((1, 0), (1, 0)), ((1, 1), (1, 1)), ((0, 1), (0, 1))
    knob = ui_rect("Knob", ((0.5, 0.5), (0.5, 0.5)), (0, 0), (90, 90),
                   [{"component": "Image", "color": [0.95, 0.9, 0.8, 0.75], "raycastTarget": False}])
    joystick = ui_rect("Joystick", bl, (190, 190), (240, 240),
                       [{"component": "Image", "color": [0.1, 0.1, 0.12, 0.45]},
                        {"component": "TouchJoystick", "knob": "Knob"}], [knob])
    pad = ui_rect("FreeLookTouchpad", ((0.45, 0), (1, 1)), (0, 0), (0, 0),
                  [{"component": "Image", "color": [1, 1, 1, 0]}, {"component": "TouchPad"}])
    warm, cool, grey = [0.85, 0.3, 0.2, 0.8], [0.3, 0.55, 0.8, 0.75], [0.2, 0.2, 0.22, 0.7]
    fire = round_button("Fire", br, (-140, 150), warm, size=(170, 170), label="FIRE")
    reload = round_button("Reload", br, (-310, 120), grey, label="R")
    jump = round_button("Jump", br, (-140, 330), grey, label="JUMP")
    run = round_button("Run", br, (-310, 280), grey, label="RUN")
    zoom = round_button("Zoom", br, (-460, 120), cool, label="AIM")
    pick = round_button("PickUp", ((0.5, 0), (0.5, 0)), (0, 220), cool, size=(200, 80), label="PICK UP",
                        active=False)
    drop = round_button("Drop", br, (-460, 280), grey, label="DROP", active=False)
    change = round_button("ChangeGun", tr, (-110, -90), grey, kind="Button", size=(160, 90), label="GUNS")
    buy = round_button("BuyBullets", tr, (80, -270), warm, kind="Button", size=(150, 80), label="AMMO")
    slider = ui_rect("ZoomSlider", ((1, 0.5), (1, 0.5)), (-36, 40), (30, 260),
                     [{"component": "Image", "color": [0.1, 0.1, 0.1, 0.5]},
                      {"component": "Slider", "minValue": 20, "maxValue": 60, "value": 60, "direction": "BottomToTop",
                       "handleRect": "Handle"}],
                     [ui_rect("Handle", ((0.5, 0), (0.5, 0)), (0, 0), (56, 30),
                              [{"component": "Image", "color": [0.9, 0.9, 0.9, 0.9]}])], active=False)
    mission = ui_rect("MissionNumber", tl, (165, -40), (80, 50),
                      [{"component": "Text", "text": "1", "fontSize": 30, "alignment": "MiddleLeft"}])
    mission_label = ui_rect("MissionLabel", tl, (60, -40), (100, 50),
                            [{"component": "Text", "text": "LEVEL", "fontSize": 20, "alignment": "MiddleRight",
                              "color": [0.85, 0.8, 0.7, 1], "raycastTarget": False}])
    buttons = {"component": "PlayerButtonController", "PickUpButton": "/PickUp", "DropButton": "/Drop",
               "zoomSlider": "/ZoomSlider", "txtmissionNumber": "/MissionNumber",
               "changeGunButton": "/ChangeGun", "buyBulletsButton": "/BuyBullets",
               "wepoanControlllerObject": ["/Fire", "/Reload", "/Zoom", "/Jump", "/Run", "/Joystick"],
               "joystick": "/Joystick", "fireButton": "/Fire", "jumpButton": "/Jump", "reloadButton": "/Reload",
               "runButton": "/Run", "zoomButton": "/Zoom", "pickUpControl": "/PickUp", "dropControl": "/Drop",
               "buyBulletsUiButton": "/BuyBullets", "changeGunUiButton": "/ChangeGun"}
    return {"name": "GameplayHUD",
            "components": [{"component": "Canvas", "sortOrder": 1}, {"component": "RectTransform"}, buttons],
            "children": [pad, joystick, fire, reload, jump, run, zoom, pick, drop, change, buy, slider, mission_label,
                         mission]}


def write_all():
    hud = gameplay_hud()
    for extend in hooks("extend_hud"):
        extend(hud)
    write_resource("MyPrefab/GameplayHUD", hud)
