/*
 * Turns picks on a time ruler into commands of the playback panel, passing the binding's address
 * and the picked offset.
 */
#include "modules/playback/PlaybackRulerPane.h"

#include "modules/playback/PlaybackPanel.h"

std::unique_ptr<RecordRulerContext> PanelRulerContext(PlaybackPanel& panel, RecordBinding* binding,
                                                      viewMsgCB* reflector) {
    RulerCommands commands;
    // The panel is held by reference and the binding by bare pointer, so both must outlive the
    // context.
    commands.open = [&panel, binding, reflector](int offset) {
        return panel.Command(kCmdOpenAt, reinterpret_cast<UINT_PTR>(binding), offset, reflector);
    };
    commands.seek = [&panel, binding](int offset) {
        return panel.Command(kCmdSeek, reinterpret_cast<UINT_PTR>(binding), offset);
    };
    return std::make_unique<RecordRulerContext>(binding, commands);
}
