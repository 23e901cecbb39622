#pragma once

#include <memory>
#include <string>

namespace standins {
class StandinServer;
}

namespace benchsupport {

class TemporaryFolder;

// What a launch of the app needs to run against local replies: the stand-in services on 127.0.0.1,
// a settings overlay that points every host at them, and a sandbox of the benchmark's own, all in
// a temporary folder that goes with the object.
class LocalServices {
public:
    // Nothing, with the reason in `whyNot`, when the stand-ins cannot start or the folder cannot
    // be made.
    static std::unique_ptr<LocalServices> start(std::string& whyNot);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // Points this process, and every process it starts from now on, at the overlay and the
    // sandbox. Call it before anything reads the settings: they load once.
    void useInThisProcess() const;

private:
    struct Passkey {};

public:
    LocalServices(Passkey, std::unique_ptr<TemporaryFolder> folder, std::unique_ptr<standins::StandinServer> server);

private:
    // Declared first, so that it goes last: the stand-ins stop before their folder is removed.
    std::unique_ptr<TemporaryFolder> folder_;
    std::unique_ptr<standins::StandinServer> server_;
};

}  // namespace benchsupport
