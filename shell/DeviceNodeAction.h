#pragma once
// What a device node event asks of the modules that hear it (its extra value).
enum DeviceNodeAction : int {
    kNodeSelected = 0,     // a pane was chosen or started playing
    kNodeToPlayback = 1,   // recording playback searches the device
    kNodePreset = 3,       // a preset was set on the device
    kNodeToPreview = 4,    // video browsing plays the device
    kNodeToMap = 6,        // the map locates the device
};
