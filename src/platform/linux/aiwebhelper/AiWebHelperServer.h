#pragma once

#include "platform/AiWebWire.h"

#include <QCborMap>
#include <QLocalSocket>
#include <QObject>
#include <QWidget>

#include <memory>
#include <vector>

class QTranslator;

namespace platform::linuxbackend {

class QtAiWebHost;

// The helper's side of the link: makes the page the companion's hello asks for, runs
// what it is told and reports what the page does. The page's view is a window of its
// own that the companion embeds. The engine asks two questions that need an answer at
// once (where a download goes, which files an input gets): those wait in a local
// event loop for the companion's answer. Ends the process when the link goes, and
// when the page's renderer has gone (the companion then starts afresh).
class AiWebHelperServer : public QObject {
public:
    // Takes over the companion's link `socket`, whose hello has been read, and makes the
    // page its `options` ask for. `confinement`: what the kernel holds the engine to,
    // which the companion logs.
    AiWebHelperServer(int socket, const AiWebHostOptions &options, const QString &confinement);
    ~AiWebHelperServer() override;
    // Ends the page once the cookies its script set are in, then its profile once it has
    // written them; the engine writes the rest of its storage out as the application ends.
    void shutDown();

private:
    void readCommands();
    void command(const QCborMap &m);
    void makePage(const AiWebHostOptions &o);
    // The engine's texts in the interface language `tag` ("de", "zh-Hans"), where the
    // system has them.
    void followLanguage(const QString &tag);
    void send(const QString &kind, const QCborMap &fields);
    void sendReady();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The companion's answer to `request`; nullopt when the link went first or, with
    // a timeout, when none came in time.
    std::optional<QCborMap> waitForAnswer(quint32 request, int timeoutMs);

    QLocalSocket m_socket;
    QString m_confinement;
    aiwebwire::FrameReader m_reader;
    std::unique_ptr<QtAiWebHost> m_host;
    aiwebwire::AnswerBox m_answers;
    quint32 m_nextRequest = 1;
    WId m_sentWindow = 0;
    // The companion's load was the last: where it ends (after the server's redirects) is
    // the AI page's own site too.
    bool m_companionsLoad = false;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace platform::linuxbackend
