// Builds one chain of event records out of the chains that windows and widgets return, in the
// order they come: each chain is linked behind the end of the chain so far.
#pragma once

#include "zozorev/ui/KXUIEvent.h"

class KXUIEventChain {
public:
    // Links the chain (null for none) behind the records so far.
    void Append(KXUIEvent* chain) {
        if (chain == nullptr) return;
        if (mpFirst == nullptr)
            mpFirst = chain;
        else
            mpLast->mpNext = chain;
        // A chain may hold several records. The walk stops when it comes back to the chain's
        // head, so a record reported twice in one loop cannot make it run for ever.
        mpLast = chain;
        while (mpLast->mpNext != nullptr && mpLast->mpNext != chain) mpLast = mpLast->mpNext;
        mpLast->mpNext = nullptr;
    }

    KXUIEvent* GetFirst() const { return mpFirst; }

private:
    KXUIEvent* mpFirst = nullptr;
    KXUIEvent* mpLast = nullptr;
};
