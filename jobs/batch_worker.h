// The batch conversion of the checked rows on a worker thread. MainDialog's
// OnOK, startWorker, finishBatch and DestroyWindow live in batch_worker.cpp
// next to the worker, the running flag and the stop event they share.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "framework/thread.h"

// The thread procedure: `parameter` is the MainDialog; returns 0.
UINT ConversionWorker(void* parameter);

namespace batch {

// Each row, checked or not, is followed by this pause.
constexpr DWORD kRowPauseMs = 25;

// A path as the worker hands it to the converter: white space cut from both
// ends, ASCII letters lower-cased, Korean characters left whole (their trail
// bytes may look like letters).
std::string normalizePath(std::string_view text);

// Whether a (lower-cased) path is a Java source: ".java" anywhere in it.
bool isJavaPath(std::string_view path);

// What starts the worker thread; tests put a failing starter in its place.
// Returns the starter it replaces; null restores the real one.
using ThreadStarter = std::unique_ptr<fw::Thread> (*)(fw::Thread::Procedure procedure, void* parameter,
                                                       int priority, UINT stackSize, DWORD createFlags,
                                                       SECURITY_ATTRIBUTES* security);
ThreadStarter setThreadStarter(ThreadStarter starter);

}  // namespace batch
