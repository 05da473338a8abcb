// Files written by a thread of their own: the caller fills blocks and hands them over, the
// writer creates, writes and closes the files in the order they were begun, so that making
// the next file's data overlaps writing the last one's. Memory stays the same whatever the
// files' sizes: a fixed number of blocks go round.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FILE_PIPE {
public:
    enum { BLOCK = 256 * 1024, BLOCKS = 4 };
    // The writer is woken when this many files wait for it, when the blocks run out, or when
    // the caller waits: each wake-up costs a round trip through the system (under Wine two),
    // as much as making a small file.
    enum { WAKE_FILES = 2 };

    // Finishes what was handed over, then ends the writer and gives back the blocks.
    ~FILE_PIPE();
    // Takes the blocks and starts the writer; 0 when either cannot be had.
    int16_t start();

    // Begins the next file: created (or truncated) when the writer gets to it.
    void begin(const char* name);
    // A free block of BLOCK bytes to fill, waiting for one; null once a file has failed.
    char* block();
    // Hands a filled block of the current file to the writer.
    void put(char* block, size_t n);
    // Ends the current file: kept, or deleted (a stop, damaged data).
    void end(bool keep);
    // Waits until the writer has done everything handed to it.
    void drain();
    // Files begun (this thread's count) and files the writer has ended (kept, deleted or
    // failed), counted from the start.
    uint32_t files_begun() const { return begun_here; }
    uint32_t files_ended();

    // The first failure: which file (counted from 0), and whether it could not be created
    // (`full`: for lack of room) or not written. A failed file is deleted, and the files
    // begun after it are never created.
    struct FAILURE {
        bool failed = false;
        uint32_t file = 0;
        std::string name;
        bool creating = false;
        bool full = false;
    };
    FAILURE failure();

private:
    enum KIND { BEGIN, DATA, END };
    struct JOB {
        KIND kind;
        std::string name; // BEGIN
        char* block;      // DATA
        size_t n;         // DATA; END: 1 to keep
    };

    void run();
    void push(JOB job);
    void wake_writer_to_wait(std::unique_lock<std::mutex>& guard);
    void fail(bool creating, bool full);

    std::thread writer;
    // Each side is woken only while it waits: a wake-up costs a system call, and most jobs
    // find the other side busy.
    std::mutex lock;
    std::condition_variable work, room; // jobs for the writer; blocks free or work done
    bool writer_waiting = false;
    int ends_queued = 0; // files ended in `jobs`
    int callers_waiting = 0;
    std::deque<JOB> jobs;
    std::vector<char*> blocks, free_blocks;
    size_t busy = 0; // jobs handed over and not yet done
    bool quit = false;
    uint32_t ended = 0;
    uint32_t begun_here = 0;
    FAILURE failed;
    // The writer's own: the file it writes.
    FILE* out = nullptr;
    std::string out_name;
    uint32_t begun = 0;
};
