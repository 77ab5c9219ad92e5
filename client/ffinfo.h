// What the probe learnt of the file being processed; all texts, as the tool printed them.
#pragma once

#include <string>
#include <vector>

// One video stream as its line of the description tells it.
struct VideoStream {
    std::string specifier; // "0:1": the tool's own number for the stream, for "-map"
    long long area = 0; // width times height; 0 when the line gives no size
    bool is_default = false; // marked "(default)"
    bool attached_pic = false; // a cover picture, not a video
    std::string frame_rate; // as the tool takes it after "-r"; may be empty
    double frames_per_second = 0; // the average the line gives; 0 when it gives none
    std::string bitrate; // kb/s; may be empty
};

struct Tffinfo {
    std::string filename; // full path, set by the batch once the probe succeeded
    std::string duration; // H:M:S.hh
    std::string bitrate; // overall, kb/s
    std::string video_bitrate; // the encoded video stream's, kb/s
    std::string frame_rate; // the encoded video stream's, as the tool takes it after "-r"
    std::vector<VideoStream> video_streams; // in the description's order

    void clear() { *this = Tffinfo(); }
};
