// tovarin-content: makes the game's packaged content (music, pictures, sounds, charts, catalogue,
// texts and story) into a content root, the same bytes on every run.
//
//   tovarin-content --out DIR [--manifest FILE] [--jobs N] [--songs FOLDER[,FOLDER...]] [--no-assets]
//
// --songs limits the songs whose files are written (the catalogue still covers every song);
// --no-assets skips everything that is not a song folder. The manifest lists every file written
// with its size and hash; files of an earlier manifest that this run no longer makes are removed.

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gen/Assets.h"
#include "gen/Catalogue.h"
#include "gen/Output.h"
#include "gen/Songs.h"

using namespace contentgen;

namespace {

struct Options {
    std::string out;
    std::string manifest;
    int jobs = 0;
    std::set<std::string> songs;
    bool assets = true;
};

int Usage() {
    std::fprintf(stderr, "usage: tovarin-content --out DIR [--manifest FILE] [--jobs N] [--songs A,B] [--no-assets]\n");
    return 2;
}

int AvailableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

/// Runs the jobs on `threads` workers, in order of submission; the first failure is rethrown.
void RunAll(std::vector<std::function<void()>>& jobs, int threads) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex m;
    auto worker = [&] {
        for (;;) {
            const std::size_t i = next++;
            if (i >= jobs.size()) return;
            try {
                jobs[i]();
            } catch (...) {
                std::lock_guard lock(m);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") opt.out = value();
        else if (a == "--manifest") opt.manifest = value();
        else if (a == "--jobs") opt.jobs = std::atoi(value().c_str());
        else if (a == "--no-assets") opt.assets = false;
        else if (a == "--songs") {
            std::stringstream list(value());
            std::string item;
            while (std::getline(list, item, ',')) opt.songs.insert(item);
        } else return Usage();
    }
    if (opt.out.empty()) return Usage();
    const int threads = opt.jobs > 0 ? opt.jobs : AvailableCores();
    const auto t0 = std::chrono::steady_clock::now();
    try {
        ContentWriter out(opt.out);
        const auto& songs = Songs();
        auto wanted = [&](const SongEntry& s) { return opt.songs.empty() || opt.songs.contains(s.folder); };

        // Compositions and charts first (fast, and the catalogue needs every level).
        std::vector<SongPlan> plans(songs.size());
        {
            std::vector<std::function<void()>> jobs;
            for (std::size_t i = 0; i < songs.size(); ++i) jobs.push_back([&, i] { plans[i] = PlanSong(songs[i]); });
            RunAll(jobs, threads);
        }
        // Then the slow media, longest songs first so the workers finish together.
        std::vector<std::function<void()>> jobs;
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < songs.size(); ++i)
            if (wanted(songs[i])) order.push_back(i);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return plans[a].composition.LengthSeconds() > plans[b].composition.LengthSeconds();
        });
        for (std::size_t i : order)
            jobs.push_back([&, i] {
                WriteSongMedia(songs[i], plans[i], out);
                WriteSongData(songs[i], plans[i], out);
            });
        if (opt.assets) {
            jobs.push_back([&] { out.WriteText("ChapterList.json", ChapterListJson(plans)); });
            for (auto& job : AssetJobs(out)) jobs.push_back(std::move(job));
        }
        RunAll(jobs, threads);

        const std::string manifestPath = opt.manifest.empty() ? opt.out + "/../content-manifest.txt" : opt.manifest;
        const std::string previous = ReadFile(manifestPath);
        const int removed = opt.songs.empty() && opt.assets ? out.RemoveStale(previous) : 0;
        {
            std::ofstream m(manifestPath, std::ios::binary | std::ios::trunc);
            m << out.ManifestText();
        }
        std::uint64_t bytes = 0;
        const auto entries = out.Entries();
        for (const auto& [path, e] : entries) bytes += e.size;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("tovarin-content: %zu files, %.1f MB in %.1f s on %d threads%s\n", entries.size(),
                    static_cast<double>(bytes) / 1e6, seconds, threads,
                    removed ? (", removed " + std::to_string(removed) + " stale").c_str() : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tovarin-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
