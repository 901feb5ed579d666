/*
 * Builds the list of work that produces sounds, pictures and story assets; apart from collecting
 * the story jobs, nothing is made until the caller runs an entry. Each job here holds the writer
 * by reference, so the writer must outlive the whole list. Output paths are fixed in the jobs.
 */
#include "Assets.h"

#include <string>

#include "Art.h"
#include "Catalogue.h"
#include "Rng.h"
#include "Sounds.h"
#include "Story.h"

namespace contentgen {

std::vector<std::function<void()>> AssetJobs(ContentWriter& out) {
    std::vector<std::function<void()>> jobs;
    jobs.push_back([&out] { WriteSounds(out); });
    // Song-list chapter pictures "Chapters/0" onward.
    jobs.push_back([&out] {
        static const ArtMotif kMotifs[] = {ArtMotif::Sunrise, ArtMotif::City, ArtMotif::Prism};
        static const std::uint32_t kColours[][3] = {{0xFFD6A5, 0xFF8FAB, 0x2B2D42}, {0x4CC9F0, 0xB5179E, 0x10002B}, {0xFFFFFF, 0xE71D36, 0x011627}};
        // The chapter list sets the number of pictures. A fourth chapter would reuse the first
        // motif and colours, but "chapter3" would give it its own seed.
        for (std::size_t i = 0; i < SongChapters().size(); ++i) {
            const auto& c = kColours[i % 3];
            const Image img = Scene(kMotifs[i % 3], {Hex(c[0]), Hex(c[1]), Hex(c[2])}, HashName("chapter" + std::to_string(i)), 640, 360);
            out.Write("Chapters/" + std::to_string(i) + ".png", img.EncodePng(false));
        }
    });
    // The default dialogue background.
    jobs.push_back([&out] {
        const Image img = Scene(ArtMotif::Rings, {Hex(0x9D8DF1), Hex(0x5A189A), Hex(0x10002B)}, HashName("default-background"), 960, 540);
        out.Write("UI/Sattle an account/Background.png", img.EncodePng(false));
    });
    // Title frames, in a few batches.
    constexpr int kBatch = 42;
    // With 166 frames the batches start at 1, 43, 85 and 127, and the inner bound ends the last at
    // 166, not 168. Each job copies first, since the loop moves on before the job runs.
    for (int first = 1; first <= kTitleFrames; first += kBatch)
        jobs.push_back([&out, first] {
            for (int k = first; k < first + kBatch && k <= kTitleFrames; ++k)
                out.Write("ResourcePack/BackGround/StartBackGround/Start (" + std::to_string(k) + ").png",
                          TitleFrame(k, kTitleFrames, 640, 360).EncodePng(false));
        });
    for (auto& job : StoryJobs(out)) jobs.push_back(std::move(job));
    return jobs;
}

}  // namespace contentgen
