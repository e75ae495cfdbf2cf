#include "CrashReport.h"

#include "win32/WinTypes.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>
#include <sys/wait.h>
#endif
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_UNDER_ASAN 1
#endif
// A page's program has the browser's report of a crash, and no signals.
#if defined(__EMSCRIPTEN__)
#define QUORVEL_NO_CRASH_REPORT 1
#elif defined(QUORVEL_UNDER_ASAN)
#define QUORVEL_NO_CRASH_REPORT 1
#endif

namespace host {

namespace {

const unsigned kKept = 6;
const size_t kTextBytes = 160;

// The last failures, written under a lock and read by the handler as they are.
char g_failures[kKept][kTextBytes];
std::atomic<unsigned> g_nFailures{0};

std::mutex& FailureLock()
{
    static std::mutex s_lock;
    return s_lock;
}

#ifndef QUORVEL_NO_CRASH_REPORT
void Write(const char* szText)
{
    size_t nLeft = std::strlen(szText);
    while (nLeft > 0) {
        const ssize_t nWritten = write(STDERR_FILENO, szText, nLeft);
        if (nWritten <= 0)
            return;
        szText += nWritten;
        nLeft -= size_t(nWritten);
    }
}

// The tool that turns an address into a source line, found as the host is
// loaded since a signal handler cannot search for it; null when there is none.
const char* g_szAddr2line = nullptr;

// The address in hexadecimal, as the tool reads it, without the C library's
// formatting, which a signal handler must not call.
void FormatHex(uintptr_t nValue, char (&szText)[2 + 2 * sizeof(uintptr_t) + 1])
{
    char szDigits[2 * sizeof(uintptr_t)];
    size_t nDigits = 0;
    do {
        szDigits[nDigits++] = "0123456789abcdef"[nValue & 0xF];
        nValue >>= 4;
    } while (nValue != 0);
    szText[0] = '0';
    szText[1] = 'x';
    for (size_t i = 0; i < nDigits; ++i)
        szText[2 + i] = szDigits[nDigits - 1 - i];
    szText[2 + nDigits] = '\0';
}

// What the tool says of one address in a file: "function at file:line", or
// false when the file has no line for it (a build without -g).
bool ReadSourceLine(const char* szFile, uintptr_t nAddress, char* szLine, size_t nBytes)
{
    char szAddress[2 + 2 * sizeof(uintptr_t) + 1];
    FormatHex(nAddress, szAddress);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        close(STDERR_FILENO);
        execl(g_szAddr2line, "addr2line", "-f", "-C", "-p", "-e", szFile, szAddress, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    size_t nRead = 0;
    if (child > 0) {
        ssize_t nGot = 0;
        while (nRead + 1 < nBytes && (nGot = read(pipeEnds[0], szLine + nRead, nBytes - 1 - nRead)) > 0)
            nRead += size_t(nGot);
        int nStatus = 0;
        waitpid(child, &nStatus, 0);
    }
    close(pipeEnds[0]);
    szLine[nRead] = '\0';
    return nRead > 0 && std::strstr(szLine, "??") == nullptr && std::strstr(szLine, ":?") == nullptr;
}

// The source lines of the calls, for the frames of files built with -g; the
// first frame is the report's own.
void WriteSourceLines(void* const* frames, int nFrames)
{
    if (g_szAddr2line == nullptr)
        return;
    bool bAny = false;
    for (int i = 1; i < nFrames; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr || info.dli_fbase == nullptr)
            continue;
        // A return address names the instruction after the call; one before is within it.
        uintptr_t nAddress = reinterpret_cast<uintptr_t>(frames[i]) - 1;
        // A shared object and a position-independent program have addresses from their load address.
        if (static_cast<const ElfW(Ehdr)*>(info.dli_fbase)->e_type == ET_DYN)
            nAddress -= reinterpret_cast<uintptr_t>(info.dli_fbase);
        char szLine[512];
        if (!ReadSourceLine(info.dli_fname, nAddress, szLine, sizeof szLine))
            continue;
        if (!bAny)
            Write("quorvel: where in the source:\n");
        bAny = true;
        Write("  ");
        Write(szLine);
        if (szLine[std::strlen(szLine) - 1] != '\n')
            Write("\n");
    }
}

struct SSignalName {
    int m_nSignal;
    const char* m_szText;
};

const SSignalName kSignals[] = {
    {SIGSEGV, "SIGSEGV (an access to memory the program does not have, such as through a null pointer)"},
    {SIGBUS, "SIGBUS (an access to memory that is not there)"},
    {SIGFPE, "SIGFPE (an arithmetic fault, such as a division by zero)"},
    {SIGILL, "SIGILL (an instruction that cannot run)"},
    {SIGABRT, "SIGABRT (the program aborted)"},
};

void OnCrash(int nSignal)
{
    const char* szName = "a signal";
    for (const SSignalName& name : kSignals) {
        if (name.m_nSignal == nSignal)
            szName = name.m_szText;
    }
    Write("quorvel: the program crashed: ");
    Write(szName);
    Write("\n");
    const unsigned nCount = g_nFailures.load();
    if (nCount == 0) {
        Write("quorvel: no failed call was noted before it\n");
    } else {
        Write("quorvel: the last failed calls, latest last:\n");
        const unsigned nFirst = nCount > kKept ? nCount - kKept : 0;
        for (unsigned i = nFirst; i < nCount; ++i) {
            Write("  ");
            Write(g_failures[i % kKept]);
            Write("\n");
        }
    }
    Write("quorvel: the calls that led here, innermost first:\n");
    void* frames[48];
    const int nFrames = backtrace(frames, 48);
    backtrace_symbols_fd(frames, nFrames, STDERR_FILENO);
    WriteSourceLines(frames, nFrames);
    // The signal ends the program as it would have, with its status.
    signal(nSignal, SIG_DFL);
    raise(nSignal);
}
#endif

// Installed as the host is loaded, where nothing else handles these signals:
// a sanitizer's or a debugger's own handler is left alone.
struct SInstaller {
    SInstaller()
    {
#ifndef QUORVEL_NO_CRASH_REPORT
        // The first backtrace loads what it needs, which a signal handler must not.
        void* frame = nullptr;
        backtrace(&frame, 1);
        for (const char* szTool : {"/usr/bin/addr2line", "/bin/addr2line"}) {
            if (access(szTool, X_OK) == 0) {
                g_szAddr2line = szTool;
                break;
            }
        }
        // A stack of its own, so that a stack run out still gets its report.
        static char s_stack[64 * 1024];
        stack_t stack = {};
        stack.ss_sp = s_stack;
        stack.ss_size = sizeof s_stack;
        sigaltstack(&stack, nullptr);
        for (const SSignalName& name : kSignals) {
            struct sigaction old = {};
            if (sigaction(name.m_nSignal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
                (old.sa_flags & SA_SIGINFO) != 0)
                continue;
            struct sigaction action = {};
            action.sa_handler = OnCrash;
            action.sa_flags = SA_ONSTACK | SA_RESETHAND;
            sigemptyset(&action.sa_mask);
            sigaction(name.m_nSignal, &action, nullptr);
        }
#endif
    }
};

const SInstaller g_installer;

}  // namespace

void NoteFailure(const char* szText)
{
    std::lock_guard<std::mutex> lock(FailureLock());
    const unsigned nCount = g_nFailures.load();
    const unsigned nFirst = nCount > kKept ? nCount - kKept : 0;
    for (unsigned i = nFirst; i < nCount; ++i) {
        if (std::strncmp(g_failures[i % kKept], szText, kTextBytes - 1) == 0)
            return;
    }
    std::strncpy(g_failures[nCount % kKept], szText, kTextBytes - 1);
    g_failures[nCount % kKept][kTextBytes - 1] = '\0';
    g_nFailures.store(nCount + 1);
}

}  // namespace host

extern "C" HOST_API void QuorvelNoteFailure(const char* szText)
{
    if (szText != nullptr)
        host::NoteFailure(szText);
}
