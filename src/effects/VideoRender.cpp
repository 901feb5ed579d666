#include "effects/VideoRender.h"

#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"

void VideoRender::Start() { rawImage = GetComponent<engine::RawImage>(); }

// A player with no picture (stopped, or a video that cannot play) leaves the raw image empty.
void VideoRender::Update() {
    if (!rawImage) return;
    rawImage->texture = videoPlayer ? videoPlayer->texture() : nullptr;
}
