#pragma once

// Hears how far a URL-connection request has come.
class HTTPCommunicationDelegate {
public:
    virtual ~HTTPCommunicationDelegate() = default;
    // Bytes received over the announced length, after every piece of data.
    virtual void downLoadProgress(float fraction) = 0;
};
