/*
 * Creates, sets up and deletes a LocalHttpServer inside its own thread, through blocking calls
 * queued on anchor_, and keeps copies of its address and listening state for the test's thread.
 */
#include "testing/LocalHttpServerThread.h"

#include <QMetaObject>

LocalHttpServerThread::LocalHttpServerThread(const std::function<void(LocalHttpServer&)>& setUp,
                                             LocalHttpServer::Scheme scheme)
    : anchor_(new QObject) {
    anchor_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        anchor_,
        [this, &setUp, scheme] {
            server_ = new LocalHttpServer(scheme);
            listening_ = server_->isListening();
            base_ = server_->url(QString());
            setUp(*server_);
        },
        Qt::BlockingQueuedConnection);
}

LocalHttpServerThread::~LocalHttpServerThread() {
    QMetaObject::invokeMethod(
        anchor_,
        [this] {
            // Must happen before quit(): once the thread's event loop has ended, this blocking
            // call would never return.
            delete server_;
            server_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete anchor_;
}
