#pragma once
// What a module binds to a video pane: its record of the stream the pane shows. The module
// owns the record; the pane only points at it and tells the module (the unbind callback)
// before the pane goes, so no binding outlives its window.
#include <string>

class PaneRecord {
public:
    virtual ~PaneRecord() = default;
    // The device whose stream the pane shows ("" when none): the target of PTZ commands.
    virtual std::string DeviceId() const = 0;
};
