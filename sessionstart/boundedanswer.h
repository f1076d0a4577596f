#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// A question the start puts to a server of the session (the compositor, the X server, the
// session bus), asked on a thread of its own so that the start never waits for it past a bound.
// Libraries block without end on a server that takes the connection and never speaks (libxcb's
// setup, libdbus's authentication and Hello, libwayland's round trip); the thread is then left
// behind, blocked, and whatever answer it brings later is dropped.
template <typename Answer> class BoundedAnswer
{
public:
    // Asks at once; question() gives std::optional<Answer>.
    template <typename Question> BoundedAnswer(std::chrono::milliseconds bound, Question question)
        : deadline(std::chrono::steady_clock::now() + bound),
          state(std::make_shared<State>())
    {
        std::thread([state = state, question = std::move(question)]() mutable {
            std::optional<Answer> answer = question();
            const std::lock_guard lock(state->mutex);
            if (state->abandoned)
                return; // dropped here, on this thread, with whatever it holds
            state->answer = std::move(answer);
            state->done = true;
            state->ready.notify_all();
        }).detach();
    }

    BoundedAnswer(const BoundedAnswer &) = delete;
    BoundedAnswer &operator=(const BoundedAnswer &) = delete;

    ~BoundedAnswer()
    {
        const std::lock_guard lock(state->mutex);
        state->abandoned = true;
    }

    // The answer, waited for until the bound from when it was asked; nullopt when the question
    // failed or its answer did not come in time. Once only.
    std::optional<Answer> take()
    {
        std::unique_lock lock(state->mutex);
        state->ready.wait_until(lock, deadline, [this] { return state->done; });
        state->abandoned = true;
        return std::exchange(state->answer, std::nullopt);
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<Answer> answer;
        bool done = false;
        bool abandoned = false;
    };
    const std::chrono::steady_clock::time_point deadline;
    const std::shared_ptr<State> state;
};
