#!/usr/bin/env python3
"""Adds the money HUD to content/scenes/Building1.json, as the last child of the
scene's "HUD" canvas (above the joystick, so its buttons take taps first): the
balance (big, outlined, top centre), the drop-items button, the suitcase panel
and the fade-in cover, driven by the scene's UIController. Run once from the
repository root."""

import json
import sys

SCENE = "content/scenes/Building1.json"
DARK = "#1B2238"


def widget(anchor, position, size, pivot=None):
    w = {"type": "Widget", "_anchorMin": anchor, "_anchorMax": anchor, "_anchoredPosition": position, "_size": size}
    if pivot:
        w["_pivot"] = pivot
    return w


def label(text, size, colour="#FFFFFF", outline=6):
    return {"type": "Label", "_text": text, "_fontSize": size, "_color": colour,
            "_outlineWidth": outline, "_outlineColor": DARK}


def button(name, position, size, colour, text, text_size, calls=None, anchor=(0.5, 0.5)):
    return {"name": name, "components": [
        widget(list(anchor), position, size),
        {"type": "Panel", "_color": colour, "_cornerRadius": min(size) / 2, "_outlineWidth": 6, "_outlineColor": DARK},
        {"type": "Button", **({"_onClick": calls} if calls else {})}],
        "children": [{"name": "Text", "components": [
            {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [0, 0]},
            label(text, text_size)]}]}


def hud():
    balance = {"name": "Balance", "components": [
        widget([0.5, 1], [0, -36], [460, 130], [0.5, 1]),
        {"type": "Panel", "_color": "#1B2238B3", "_cornerRadius": 65, "_outlineWidth": 5, "_outlineColor": "#FFC93C",
         "_raycastTarget": False}],
        "children": [
            {"name": "Icon", "components": [widget([0, 0.5], [80, 0], [96, 96]), {"type": "Image", "_sprite": "money"}]},
            {"name": "MoneyText", "components": [
                {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [-150, 0],
                 "_anchoredPosition": [60, 0]},
                label("0", 92, "#FFE066", 8)]}]}
    drop = button("DropItems", [-150, 330], [200, 200], "#E5533D", "DROP", 52,
                  [{"target": "/HUD/Money", "call": "UIController.OnDropItems_BtnClick"}], anchor=(1, 0))
    drop["active"] = False
    panel = {"name": "SuitcasePanel", "active": False, "components": [
        {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [0, 0]},
        {"type": "Panel", "_color": "#0B0F1C99"},
        {"type": "SuitcasePanel", "_moneyText": "Window/Take/Amount", "_adsMoneyText": "Window/Video/Amount",
         "_adsButton": "Window/Video", "_cancelButton": "Window/Take"}],
        "children": [{"name": "Window", "components": [
            widget([0.5, 0.5], [0, 0], [900, 620]),
            {"type": "Panel", "_color": "#2F80ED", "_cornerRadius": 48, "_outlineWidth": 8, "_outlineColor": DARK}],
            "children": [
                {"name": "Title", "components": [widget([0.5, 1], [0, -90], [800, 110]), label("A SUITCASE!", 84)]},
                {"name": "Case", "components": [widget([0.5, 0.5], [0, 60], [200, 200]), {"type": "Image", "_sprite": "money"}]},
                dict(button("Video", [-200, -190], [360, 170], "#27AE60", "x10", 44), children=[
                    {"name": "Label", "components": [widget([0.5, 1], [0, -40], [340, 60]), label("WATCH  x10", 40)]},
                    {"name": "Amount", "components": [widget([0.5, 0], [0, 50], [340, 80]), label("0", 72, "#FFE066", 7)]}]),
                dict(button("Take", [200, -190], [360, 170], "#F2994A", "TAKE", 44), children=[
                    {"name": "Label", "components": [widget([0.5, 1], [0, -40], [340, 60]), label("TAKE", 40)]},
                    {"name": "Amount", "components": [widget([0.5, 0], [0, 50], [340, 80]), label("0", 72, "#FFE066", 7)]}]),
            ]}]}
    fade = {"name": "Fade", "active": False, "components": [
        {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [0, 0]},
        {"type": "Image", "_color": "#000000FF", "_raycastTarget": False}]}
    return {"name": "Money", "components": [
        {"type": "Widget", "_anchorMin": [0, 0], "_anchorMax": [1, 1], "_size": [0, 0]},
        {"type": "UIController", "_joystick": "../Joystick", "_moneyText": "Balance/MoneyText", "_fadeImage": "Fade",
         "_dropItemsButton": "DropItems", "_suitcasePanel": "SuitcasePanel"}],
        "children": [balance, drop, panel, fade]}


def closing_bracket(text, opening):
    """The index of the bracket that closes the one at opening (no brackets in strings)."""
    depth = 0
    for i in range(opening, len(text)):
        if text[i] in "[{":
            depth += 1
        elif text[i] in "]}":
            depth -= 1
            if depth == 0:
                return i
    raise ValueError("unbalanced")


def main():
    text = open(SCENE).read()
    if '"UIController"' in text:
        sys.exit("Building1 already has its money HUD")
    at = text.index('"name": "HUD"')
    opening = text.index("[", text.index('"children"', at))
    close = closing_bracket(text, opening)
    obj = "\n".join("        " + line for line in json.dumps(hud(), indent=2).splitlines())
    body = text[:close].rstrip()
    text = body + ",\n        // The money HUD: the balance, the drop-items button, the suitcase panel, the fade-in.\n" + \
        obj + "\n      " + text[close:]
    open(SCENE, "w").write(text)


if __name__ == "__main__":
    main()
