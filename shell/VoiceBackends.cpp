// The login's voice start-up through the two player back-ends.
#include "shell/VoiceBackends.h"

#include <vector>

#include "common/RunLog.h"
#include "common/TextConvert.h"
#include "platform/PumpWait.h"
#include "shell/CLumarisApp.h"
#include "shell/PlayerSyncDraw.h"
#include "plixplay/plixplay.h"
#include "video/CAVPlayerPLIX.h"
#include "video/CAVPlayerVLC.h"

namespace {

// A SIP server that never answers must not hold the UI thread: past this the registration
// counts as failed.
constexpr DWORD kSipRegisterMs = 10000;

bool StartVoice(const VoiceAccount& voice, CString& error) {
    // The fastest scaler: pictures are decoded straight to the pane's size, where the finer
    // scalers cost a quarter of the player's time and show no difference at that size.
    const char* vlcArgs[] = {"-I", "dummy", "--ignore-config", "--verbose=2", "--swscale-mode=0"};
    bool vlc = CAVPlayerVLC::InitPlay((int)std::size(vlcArgs), vlcArgs);
    std::vector<std::string> lines = VoiceSettingsLines(voice);
    std::vector<const char*> argv;
    for (const std::string& line : lines) argv.push_back(line.c_str());
    bool plix = CAVPlayerPLIX::InitPlay((int)argv.size(), argv.data());
    const char* text = CAVPlayerPLIX::ErrorText();
    error = AnsiToWide(text ? text : "");
    if (!vlc && error.IsEmpty()) error = L"LibVLC 初始化失败";
    WriteRunLog(L"语音模块：LibVLC %s，播放库 %s", vlc ? L"成功" : L"失败", plix ? L"成功" : L"失败");
    return vlc && plix;
}

}  // namespace

void InstallVoiceBackends(CLumarisApp& app) {
    app.SetVoiceStartup(StartVoice);
    app.SetSipRegistration([] {
        return platform::CallWithDeadline([] { return CAVPlayerPLIX::SipRegister() ? 1 : 0; }, kSipRegisterMs, 0);
    });
    InstallPlayerSyncDraw([] { return CAVPlayerPLIX::Instance() != nullptr; },
                          [](int) { plixplay_media_player_sync_draw(); });
    app.SetVoiceSessionEnd([] {
        CAVPlayerPLIX::EndVoiceSession();
        WriteRunLog(L"平台已结束会话：语音会话已结束");
        // Live cameras, recordings and phones read the platform's streams: they stop at once
        // (a recording went on streaming until the process ended).
        CAVPlayerVLC::StopAllPlayers();
        CAVPlayerPLIX::StopAllPlayers();
        WriteRunLog(L"平台已结束会话：所有播放已停止");
    });
    app.SetVoiceShutdown([] {
        CAVPlayerVLC::ShutdownPlay();
        CAVPlayerPLIX::ShutdownPlay();
    });
}
