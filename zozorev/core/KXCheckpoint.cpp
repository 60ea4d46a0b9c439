/*
 * Announces a milestone on standard error first, then to the one observer, held in a
 * function-local static built on first use.
 */
#include "zozorev/core/KXCheckpoint.h"

#include <cstdio>
#include <utility>

void KXCheckpoint::Reach(const char* name) {
    std::fprintf(stderr, "Checkpoint %s\n", name);
    if (GetObserver()) GetObserver()(name);
}

void KXCheckpoint::SetObserver(Observer observer) { GetObserver() = std::move(observer); }

KXCheckpoint::Observer& KXCheckpoint::GetObserver() {
    static Observer observer;
    return observer;
}
