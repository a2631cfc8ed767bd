#pragma once

#include "byterows.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

/// How many threads to spread pieces of work over: one a core, at most one a piece.
std::size_t workerCount(std::size_t pieces);

/// Calls work(piece, worker) for every piece on workers threads at once, this
/// one among them; worker, below workers, tells the threads apart. The pieces
/// are taken from a shared counter, so a thread that cannot be started leaves
/// its pieces to the others. The first exception stops the work and is raised
/// here once every thread has ended.
template<typename Work>
void forEachPiece(std::size_t pieces, std::size_t workers, const Work &work)
{
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto run = [&](std::size_t worker) {
        try {
            for (std::size_t piece = next++; piece < pieces; piece = next++)
                work(piece, worker);
        } catch (...) {
            next = pieces;
            const std::lock_guard lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (std::size_t worker = 1; worker < workers; ++worker) {
        try {
            threads.emplace_back(run, worker);
        } catch (const std::system_error &) {
            break;
        }
    }
    run(0);
    for (std::thread &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

/// Copies rows onto rows of the same shape, pieces of them on several threads
/// at once: a large copy into memory not yet used costs mostly the system's
/// first touch of each page, which the threads share.
void copyRows(const ConstByteRows &from, const ByteRows &to);
