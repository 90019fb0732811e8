#pragma once
// Our stand-in for the maker's closed player library libplixPlay_r: the same entry points,
// arguments and results that the closed-library player back-end relies on, playing video
// through the project's media engine. One instance holds one Win32 event thread that
// delivers every handle's events, in order, to the callback stored in the instance.
//
// Talk handles: plixplay_media_announce gives a handle the peer's address as
// "rtp://<IPv4>:<port>/<stream>[?ssrc=<digits>&local=<port>]"; play then sends our sound (the
// system's sound input, else the "talk-wave=<file>" setting's 8 kHz WAV looped, else silence)
// as G.711 A-law RTP, wrapped in a program stream when the announce text asks "ps", and plays
// what the peer sends to the local port; local audio recording writes the talk as WAV.
//
// Marking: plixplay_media_player_set_draw turns drawing over on a playing video handle; while
// it is on, the left button dragged over the picture outlines a rectangle, reported as event 31
// (nothing stays drawn); plixplay_media_player_mark shows a mark over the picture, or clears it.
//
// Not supported here (each fails cleanly with -1): the demuxer, stepping back.
#include <windows.h>
#include <cstdint>

extern "C" {

// Events delivered to the instance's callback as (handle, event, data).
enum {
    PLIXPLAY_EVENT_OPENING = 9,
    PLIXPLAY_EVENT_BUFFERING = 10,
    PLIXPLAY_EVENT_PLAYING = 11,
    PLIXPLAY_EVENT_PAUSED = 12,
    PLIXPLAY_EVENT_FAILED = 13,    // the stream broke off with an error
    PLIXPLAY_EVENT_END = 16,
    PLIXPLAY_EVENT_STOPPED = 17,
    PLIXPLAY_EVENT_SOURCE_ENDED = 18,   // a camera's stream ended at the camera
    PLIXPLAY_EVENT_TIME = 20,   // data: the time in ms as an int64_t*
    PLIXPLAY_EVENT_MARKED = 31,   // data: a plixplay_marked_t*
};

// A rectangle the operator drew: the picture's size and the rectangle in its pixels.
struct plixplay_marked_t {
    int width;
    int height;
    int left;
    int top;
    int right;
    int bottom;
};

typedef void (*plixplay_event_cb)(int handle, int event, void* data);

struct libplix_config_t {
    char logFolder[260];        // where the library writes its logs
};

struct libplix_engine_t;

// The instance record, with named fields (the callback and the error text must never share
// bytes, whatever the pointer size).
struct libplix_instance_t {
    libplix_config_t* config;
    plixplay_event_cb eventCallback;   // the program stores its callback here
    char errorText[256];               // why the start failed; empty after a clean start
    libplix_engine_t* engine;
};

// Statistics block (120 bytes): the first and third counters are the received and the
// demultiplexed bytes.
struct plixplay_media_stats_t {
    uint32_t readBytes;
    uint32_t decodedPictures;
    uint32_t demuxReadBytes;
    uint32_t displayedPictures;
    uint32_t lostPictures;
    uint32_t talkPacketsSent;       // talk handles: RTP packets sent and received
    uint32_t talkPacketsReceived;
    uint32_t reserved[23];
};

struct plixplay_media_info_t {
    int videoTrack;             // -1 when none
    int audioTrack;
    int width;
    int height;
    int frameRate;
    int bitRate;
};

libplix_instance_t* libplix_new(HMODULE module, int argc, const char* const* argv, char* errorText);
void libplix_delete(libplix_instance_t* instance);

int plixplay_media_new(libplix_instance_t* instance, int* playerNumber);
// start and end: the part of a recording to play, in seconds from its beginning (0 = from its
// beginning, 0 = to its own end); the end event comes at the end. -1 for a negative value or
// an end not after the start.
int plixplay_media_location(int handle, const char* url, int tcp, int64_t start, int64_t end, int timeoutSec);
int plixplay_media_announce(int handle, const char* url, int flag, const char* text);
int plixplay_media_player_set_hwnd(int handle, HWND window, UINT messageId);
int plixplay_media_player_unset_hwnd(int handle);
int plixplay_media_player_play(int handle, int value1, int value2);
int plixplay_media_player_stop(int handle, int flag, const char* text);
int plixplay_media_player_release(int handle);
int plixplay_media_player_will_exit(void);
int plixplay_media_player_pause(int handle);
int plixplay_media_player_set_rate(int handle, float rate);
int plixplay_media_player_back(int handle, int value);
int plixplay_media_player_recorder_start(int handle, const char* path);
int plixplay_media_player_recorder_stop(int handle);
int plixplay_media_player_local_audio_record(const char* path);
int plixplay_media_player_local_audio_is_record(void);
int plixplay_media_player_demuxer_start(int handle, int value1, int value2);
int plixplay_media_player_demuxer_stop(int handle);
int plixplay_media_player_take_snapshot(int handle, int number, const char* path, int width, int height);
// The error record of the calling thread's last failed snapshot or recording call: what failed
// and why ("snapshot: cannot create the picture file (Permission denied)"); empty before any
// failed. Valid until the thread's next failed call.
const char* plixplay_errmsg(void);
int plixplay_media_player_set_time(int handle, int64_t ms);
// A UDP port free right now, for the answer of a call whose talk starts later.
int plixplay_talk_free_port(void);
// A mode of 0 or more turns drawing on when it is off and off when it is on; a negative mode
// turns it off. out: 0 while drawing is on, else -1. -1 without a playing picture in a window
// (a talk handle draws nothing: 0, out -1). The window's thread.
int plixplay_media_player_set_draw(int handle, int* out, int mode);
// rect (picture pixels) is outlined over every picture from now on; null clears the mark. Any
// thread; -1 without a playing picture.
int plixplay_media_player_mark(int handle, const RECT* rect, int value);
int plixplay_media_player_is_playing(int handle);
float plixplay_media_player_get_position(int handle);
int64_t plixplay_media_player_get_length(int handle);
int64_t plixplay_media_player_get_time(int handle);
void plixplay_media_player_sync_draw(void);
int plixplay_video_get_width(int handle);
int plixplay_video_get_height(int handle);
// Display settings of the handle's picture in its window (kept until the handle is released):
// fit 1 stretches the picture over the window, 0 keeps its proportions; a ratio "W:H" is always
// kept ("0:0" or "" = the picture's own); scale is percent of the source size, centred (0 =
// sized to the window). -1 for a malformed ratio or a scale outside 0-1000.
int plixplay_video_set_aspect_fit(int handle, int fit);
int plixplay_video_set_aspect_ratio(int handle, const char* ratio);
int plixplay_video_set_scale(int handle, int percent);
int plixplay_video_get_desc(int track, char* text, int size);
int plixplay_audio_get_desc(int track, char* text, int size);
int plixplay_audio_set_volume(int handle, int volume);
int plixplay_audio_get_volume(int handle);
int plixplay_audio_set_mute(int handle, int on);
int plixplay_audio_set_bypass(int handle, int on);
int plixplay_media_get_info(int handle, plixplay_media_info_t* info);
int plixplay_media_get_stats(int handle, plixplay_media_stats_t* block);

}  // extern "C"
