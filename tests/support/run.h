// Starting the programs under test (Windows tree only).
#pragma once
#ifdef _WIN32
#include <string>

// A longest wait stretched by KORVAN_TIME_SCALE (a whole factor, 1 when unset), which the test
// command sets where Windows programs run many times slower (the i686 tree under emulation).
// Only limits are stretched, never pauses.
unsigned scaled_wait(unsigned ms);

// Directory of the running test program, where the built programs lie; ends in a backslash.
std::wstring build_dir();
// Runs a program with a command line in a directory and waits at most timeout_ms;
// gives its exit code, or -1 when it could not start or had to be killed.
long run_program(const std::wstring& exe, const std::wstring& args, const std::wstring& dir, unsigned timeout_ms);

// A program started and left running, so that a test can work with its windows.
class RUNNING_PROGRAM {
public:
    RUNNING_PROGRAM(const std::wstring& exe, const std::wstring& args, const std::wstring& dir);
    ~RUNNING_PROGRAM(); // kills it if it still runs
    bool started() const { return process != nullptr; }
    // The first visible top-level window of the program whose title is `title`, waiting
    // at most timeout_ms; null if none appeared.
    void* wait_window(const std::wstring& title, unsigned timeout_ms);
    // The same, found by its window class.
    void* wait_window_of_class(const std::wstring& class_name, unsigned timeout_ms);
    // Waits until the program rests, waiting for input with none pending; whether it did.
    bool wait_idle(unsigned timeout_ms);
    // Waits for the end; the exit code, or -1 after the time ran out.
    long wait_exit(unsigned timeout_ms);

private:
    void* process = nullptr;
    unsigned long id = 0;
};

// Texts of a window's child controls of one class, in z-order.
std::wstring child_text(void* window, const wchar_t* class_name);
#endif
