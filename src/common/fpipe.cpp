// The file writer's thread. It reports nothing itself: a failure is kept for the caller,
// who reports it in its own order of events.
#include "common/fpipe.h"

#include "common/fe.h"
#include "common/file.h"
#include "common/mm.h"

static const char SRC[] = "fpipe";

FILE_PIPE::~FILE_PIPE() {
    if (writer.joinable()) {
        // Emptying the queue first matters: after a drain the writer is idle, so it sees quit with
        // no jobs left and returns, and no block is in use when the blocks are freed below.
        drain();
        {
            std::lock_guard<std::mutex> guard(lock);
            quit = true;
        }
        work.notify_all();
        writer.join();
    }
    for (char* b : blocks)
        MM_free(b, SRC, __LINE__);
}

int16_t FILE_PIPE::start() {
    if (writer.joinable()) return 1;
    // Blocks taken by a start that failed stay in the list, so another attempt takes just the
    // missing ones.
    while (blocks.size() < BLOCKS) {
        char* b = (char*)MM_alloc(BLOCK, SRC, __LINE__);
        if (!b) return 0;
        blocks.push_back(b);
    }
    // A copy of the pointers: blocks keeps the ownership for the destructor, while free_blocks
    // shrinks and grows as they go round.
    free_blocks = blocks;
    try {
        writer = std::thread(&FILE_PIPE::run, this);
    } catch (...) {
        return 0;
    }
    return 1;
}

void FILE_PIPE::push(JOB job) {
    bool wake;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (job.kind == END) ends_queued++;
        jobs.push_back(std::move(job));
        busy++;
        // Decided under the lock, where writer_waiting is exact. With one small file ended the
        // writer sleeps on; the second END, or a push with no free block left, wakes it.
        wake = writer_waiting && (ends_queued >= WAKE_FILES || free_blocks.empty());
    }
    if (wake) work.notify_one();
}

// Before the caller waits for the writer, the writer must be at work.
void FILE_PIPE::wake_writer_to_wait(std::unique_lock<std::mutex>&) {
    if (writer_waiting && !jobs.empty()) work.notify_one();
}

void FILE_PIPE::begin(const char* name) {
    begun_here++;
    push({BEGIN, name, nullptr, 0});
}

char* FILE_PIPE::block() {
    std::unique_lock<std::mutex> guard(lock);
    if (free_blocks.empty()) wake_writer_to_wait(guard);
    callers_waiting++;
    // A failure ends the wait too, and it wins over a free block: the caller gets null even when
    // blocks are available.
    room.wait(guard, [&] { return failed.failed || !free_blocks.empty(); });
    callers_waiting--;
    if (failed.failed) return nullptr;
    char* b = free_blocks.back();
    free_blocks.pop_back();
    return b;
}

void FILE_PIPE::put(char* block, size_t n) {
    push({DATA, std::string(), block, n});
}

void FILE_PIPE::end(bool keep) {
    push({END, std::string(), nullptr, keep ? 1u : 0u});
}

void FILE_PIPE::drain() {
    std::unique_lock<std::mutex> guard(lock);
    wake_writer_to_wait(guard);
    callers_waiting++;
    room.wait(guard, [&] { return busy == 0; });
    callers_waiting--;
}

uint32_t FILE_PIPE::files_ended() {
    std::lock_guard<std::mutex> guard(lock);
    return ended;
}

FILE_PIPE::FAILURE FILE_PIPE::failure() {
    std::lock_guard<std::mutex> guard(lock);
    return failed;
}

// The current file failed (writer thread): it goes, and so does every file after it.
void FILE_PIPE::fail(bool creating, bool full) {
    if (out) {
        fclose(out);
        out = nullptr;
        FE_sys_delete(out_name.c_str());
    }
    std::lock_guard<std::mutex> guard(lock);
    failed.failed = true;
    // run counts a file before opening it, so the third file begun fails with begun at 3 and is
    // reported as file 2.
    failed.file = begun - 1;
    failed.name = out_name;
    failed.creating = creating;
    failed.full = full;
}

void FILE_PIPE::run() {
    for (;;) {
        std::deque<JOB> taken;
        {
            std::unique_lock<std::mutex> guard(lock);
            writer_waiting = true;
            work.wait(guard, [&] { return quit || !jobs.empty(); });
            writer_waiting = false;
            if (jobs.empty()) return;
            // Taking the whole queue at once lets the slow file work below run without the lock,
            // so callers can go on pushing.
            taken.swap(jobs);
            ends_queued = 0;
        }
        for (JOB& job : taken) {
            // Only this thread sets the failure.
            bool failing = failed.failed;
            switch (job.kind) {
            case BEGIN:
                begun++;
                out_name = job.name;
                // With out left null, this file's DATA and END jobs write nothing but still pass
                // through the bookkeeping below.
                if (failing) break;
                out = FILE_sys_open(out_name.c_str(), "wb");
                if (out) {
                    setvbuf(out, nullptr, _IONBF, 0); // the blocks are large: no copy through a buffer
                } else {
                    fail(true, FILE_sys_full());
                }
                break;
            case DATA:
                if (out && fwrite(job.block, 1, job.n, out) != job.n) fail(false, false);
                break;
            case END:
                if (out) {
                    // A close that fails has lost data still on its way to the disk.
                    bool closed = fclose(out) == 0;
                    out = nullptr;
                    if (!job.n || !closed) FE_sys_delete(out_name.c_str());
                    // The file is already closed and deleted here, so fail only records the
                    // failure. A file that was to be dropped anyway reports none.
                    if (job.n && !closed) fail(false, false);
                }
                break;
            }
            bool wake;
            {
                std::lock_guard<std::mutex> guard(lock);
                // The block goes back even when its data was not written; otherwise the supply
                // would shrink after a failure.
                if (job.kind == DATA) free_blocks.push_back(job.block);
                if (job.kind == END) ended++;
                // Counted down only after the job's file work, so drain returning means the work
                // is finished, not merely taken from the queue.
                busy--;
                wake = callers_waiting > 0;
            }
            if (wake) room.notify_all();
        }
    }
}
