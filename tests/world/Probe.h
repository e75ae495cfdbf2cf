#pragma once
// A game object that writes what happens to it into a shared trace, and runs
// a test's own steps in its Init, Exec and destructor.

#include "World.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

class CTrace {
public:
    void Add(const std::string& event) { m_events.push_back(event); }
    // Everything since the last call, joined by spaces.
    std::string Take()
    {
        std::string joined;
        for (const std::string& event : m_events)
            joined += (joined.empty() ? "" : " ") + event;
        m_events.clear();
        return joined;
    }

private:
    std::vector<std::string> m_events;
};

class CProbe : public quorvelLibrary::CGameObject {
public:
    typedef std::function<void(CProbe&)> Step;

    CProbe(std::string label, CTrace& trace) : m_label(std::move(label)), m_trace(trace) {}
    ~CProbe() override
    {
        m_trace.Add("~" + m_label);
        if (onDestroy)
            onDestroy(*this);
    }

    const std::string& Label() const { return m_label; }

    Step onInit;
    Step onExec;
    Step onDestroy;

protected:
    void Init() override
    {
        m_trace.Add("init:" + m_label);
        // A step may delete this object, so it runs from a copy.
        if (Step step = onInit)
            step(*this);
    }
    void Exec() override
    {
        m_trace.Add(m_label);
        if (Step step = onExec)
            step(*this);
    }

private:
    std::string m_label;
    CTrace& m_trace;
};

}  // namespace test
