#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TaskManager.h"
#include "platform/NullAudioDevice.h"
#include "sound/AudioSound.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

// Sounds on a recording output, timed by a task manager whose system clock
// starts at 0 and moves only when the test says.
class NullOutputFixture : public testing::Test {
protected:
    // Moves the clock and runs one pass of the task manager.
    void Step(int64_t milliseconds = 0)
    {
        clock.Advance(milliseconds);
        tasks->Update();
    }
    int64_t Now() const { return tasks->GetSystemTimer()->GetTime(); }
    // Moves to an absolute time of the system clock.
    void StepTo(int64_t time) { Step(time - Now()); }

    // The voices opened on path, in the order of opening.
    std::vector<NullAudioDevice::Stream> StreamsOf(const std::string& path) const
    {
        std::vector<NullAudioDevice::Stream> streams;
        for (const NullAudioDevice::Stream& stream : output->Streams()) {
            if (stream.path == path) {
                streams.push_back(stream);
            }
        }
        return streams;
    }
    // The files of the voices that play now.
    std::vector<std::string> Playing() const
    {
        std::vector<std::string> paths;
        for (const NullAudioDevice::Stream& stream : output->Streams()) {
            if (stream.playing) {
                paths.push_back(stream.path);
            }
        }
        return paths;
    }

    ManualClock clock;
    LogCapture log;
    IntrusivePtr<TaskManager> tasks{new TaskManager()};
    std::shared_ptr<NullAudioDevice> output = std::make_shared<NullAudioDevice>();
    IntrusivePtr<AudioSoundDevice> device{new AudioSoundDevice(tasks->GetSystemTimer(), output)};
};
