// The probe's and the removal run's arguments, as an exec list and as the Windows command text.
#pragma once

#include "client/ffinfo.h"
#include "client/run_client.h"

#include <string>

namespace quelvane {

inline constexpr const char *kStillFrameFilter = "mpdecimate, setpts=N/FRAME_RATE/TB";

// " -i \"path\""
ToolArguments probe_arguments(const std::string &path);

// The video stream the removal run counts whole in a null output: the encoded one, when the
// probe saw it and its number.
const VideoStream *counted_stream(const Tffinfo &info);

// The removal of still frames from `info.filename` into `output`. With a format change the
// audio quality option replaces the audio copy. The input's frame rate, when the probe found
// one, is given as the output's. When the probe saw the video stream that will be encoded, a
// null output before the copy takes it whole, so that the progress lines' frame count follows
// the input.
ToolArguments removal_arguments(const Tffinfo &info, const std::string &output);

} // namespace quelvane
