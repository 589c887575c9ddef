#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// The median time of `runs` runs of f in microseconds; f gets the run's index.
inline double median_us_indexed(int runs, const std::function<void(int)>& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f(i);
        t.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The median time of `runs` runs of f in microseconds, after one run to warm up.
inline double median_us(int runs, const std::function<void()>& f)
{
    f();
    return median_us_indexed(runs, [&](int) { f(); });
}
