#pragma once

// Told by the video player when the video it played has finished.
class TQVideoPlayerDelegateProtocol {
  public:
    virtual ~TQVideoPlayerDelegateProtocol() = default;

    virtual void vidVideoEnded() = 0;
};
