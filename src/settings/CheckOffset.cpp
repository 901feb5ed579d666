/*
 * Plays an endless test track against one stopwatch: a coroutine appends notes to ns, and Update
 * spawns, places and retires them. Awake queues a stock of notes before the clock runs, so the
 * coroutine only has to replace what time uses up. Distances are worked out afresh from the
 * elapsed milliseconds each frame, so uneven frames add no drift. Note objects come from the
 * scene's pool and return to it through HandBack.
 */
#include "settings/CheckOffset.h"

#include "chart/LaneModel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/SpriteRenderer.h"
#include "state/StaticThings.h"

void CheckOffset::Awake() {
    noteID = 0;
    PlayID = 0;
    for (int i = 0; i < kNotesAhead; ++i) LoadNote();
    StopwatchTimer* timer = GetComponent<StopwatchTimer>();
    if (!timer) timer = &gameObject().AddComponent<StopwatchTimer>();
    swt = timer;
    swt->init();
    swt->stopwatch.Reset();
    StartCoroutine(Play_Loop());
}

engine::Coroutine CheckOffset::Play_Loop() {
    for (;;) {
        co_await engine::WaitForSeconds{kPeriodMs / 1000.0f};
        LoadNote();
        if (swt && !swt->stopwatch.IsRunning()) swt->stopwatch.Start();
    }
}

void CheckOffset::LoadNote() {
    NoteStatus n;
    n.NoteID = noteID;
    // Note 0 is due at 1000 ms and note 3 at 7000 ms, before the timing offset.
    n.hitTime = static_cast<float>(noteID * kPeriodMs + kBeatInPeriodMs);
    n.isInstantiated = false;
    ns.push_back(std::move(n));
    ++noteID;
}

// Clearing the flag lets a note that is still in ns be spawned again later.
void CheckOffset::HandBack(NoteStatus& n) {
    if (engine::GameObject* g = n.Note.Get()) engine::ObjectPool::Of(scene()).Despawn(*g);
    n.Note = nullptr;
    n.isInstantiated = false;
}

void CheckOffset::Update() {
    const std::int64_t e = swt ? swt->stopwatch.ElapsedMilliseconds() : 0;
    const int period = static_cast<int>(e / kPeriodMs);
    // The period changes from 0 to 1 at exactly 2000 ms. A long frame that skips a whole period
    // still plays the sound just once.
    if (period != PlayID && testAudio) testAudio->Play();
    PlayID = period;

    const int speed = StaticThings::speed;
    const int N = StaticThings::noteDistance;
    const int visible = N / 6;
    // The 64-bit product keeps a long run from overflowing. The division is in integers, so speed
    // 15 at 1999 ms gives 29, not 29.985.
    NoteOffsetDistance = static_cast<float>(static_cast<std::int64_t>(speed) * e / 1000);
    engine::ObjectPool& pool = engine::ObjectPool::Of(scene());

    // The index moves on only when a note is kept, because erasing shifts the next note into place
    // i.
    for (std::size_t i = 0; i < ns.size();) {
        NoteStatus& n = ns[i];
        n.leftTime = n.hitTime + static_cast<float>(StaticThings::offset) - static_cast<float>(e);
        n.positionZ = (n.hitTime + static_cast<float>(StaticThings::offset)) * static_cast<float>(speed) / 1000.0f;
        const float d = n.positionZ - NoteOffsetDistance;
        if (!n.isInstantiated && d <= static_cast<float>(visible) && co_Note) {
            n.Note = &pool.Spawn(scene(), *co_Note, &transform());
            engine::GameObject* capsule = scene().Find("Capsule");
            n.SR = capsule ? capsule->GetComponent<engine::SpriteRenderer>() : nullptr;
            n.isInstantiated = true;
        }
        if (n.isInstantiated) {
            if (n.SR) n.SR->color = engine::Color(1, 1, 1, StaticThings::tempoLineLight);
            // A changed offset or speed can push a visible note back out of range. HandBack
            // empties n.Note, so the placement below is then skipped.
            if (d > static_cast<float>(visible)) HandBack(n);
            if (engine::GameObject* g = n.Note.Get()) {
                const float x = g->transform().localPosition().x;
                const float z = StaticThings::isADNS && N != 0
                                    ? tovarin::AcceleratedDistance(d, static_cast<float>(N)) * static_cast<float>(speed)
                                    : d;
                g->transform().SetLocalPosition({x, kLineY, z});
            }
            if (n.leftTime <= 0) {
                if (StaticThings::isSE && audioResource) audioResource->Play();
                if (HitEffect) pool.Spawn(scene(), *HitEffect, &transform()).transform().SetLocalPosition({0, kLineY, 0});
                HandBack(n);
                ns.erase(ns.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
}
