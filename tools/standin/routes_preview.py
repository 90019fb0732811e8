"""Per-device answers of the stream-address call for video browsing: a device can be offline
(sub-code "02"), fail, or answer late. Defaults come from data/preview*.json ("playOutcomes",
by device number); a test replaces them with POST /__standin/state {"playOutcomes": {...}}.
An outcome is {"kind": "offline" | "fail" | "delay", "message": text, "seconds": n}."""
import time


def play_outcome(app, device):
    """The reply for device, or None when the stream address is to be answered normally."""
    with app.lock:
        outcomes = app.state.get("playOutcomes")
    if outcomes is None:
        outcomes = (app.data("preview") or {}).get("playOutcomes", {})
    outcome = outcomes.get(device)
    if not outcome:
        return None
    kind = outcome.get("kind")
    if kind == "offline":
        return app.fail(outcome.get("message", "设备不在线"), "02")
    if kind == "fail":
        return app.fail(outcome.get("message", "获取播放地址失败"), "01")
    if kind == "delay":
        time.sleep(float(outcome.get("seconds", 2)))
    return None


def register(app):
    # The stream-address route itself is routes_video.py's; it asks play_outcome first.
    app.play_outcome = lambda device: play_outcome(app, device)
