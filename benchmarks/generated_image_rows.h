#pragma once
// Shared by the image benchmarks: a row store whose rows are made on demand
// from their position (more rows than a sheet holds), what was written to
// them kept beside them, and a timer of wall-clock and processor time.

#include "bench_folder.h"
#include "entry/images/image_names.h"
#include "entry/images/image_row_store.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace image_bench {

class GeneratedRows : public entry::ImageRowStore {
public:
    using Maker = std::function<void(std::uint32_t position, entry::IMAGEDATASET& rec)>;
    GeneratedRows(std::uint32_t count, Maker make) : count_(count), make_(std::move(make)) {}

    std::uint32_t RowCount() override { return count_; }
    bool FetchImageRow(std::uint32_t position, entry::IMAGEDATASET& rec) override
    {
        if (position == 0 || position > count_)
            return false;
        if (const auto row = rows_.find(position); row != rows_.end()) {
            rec = row->second;
            return true;
        }
        make_(position, rec);
        if (const auto written = written_.find(position); written != written_.end()) {
            entry::ImagePathFields fields = entry::PathFieldsOf(rec);
            for (const auto& [field, text] : written->second)
                *Texts(fields)[field] = text;
            entry::SetPathFields(rec, fields);
        }
        return true;
    }
    // A row that differs from the made one only in its path fields keeps
    // just the texts that differ, as a sheet holds only the cells written.
    bool StoreImageRow(std::uint32_t position, const entry::IMAGEDATASET& rec) override
    {
        if (position == 0 || position > count_)
            return false;
        make_(position, scratch_);
        entry::ImagePathFields made = entry::PathFieldsOf(scratch_);
        entry::ImagePathFields fields = entry::PathFieldsOf(rec);
        entry::SetPathFields(scratch_, fields);
        if (scratch_ != rec) {
            written_.erase(position);
            rows_[position] = rec;
            return true;
        }
        rows_.erase(position);
        Written changed;
        const auto madeTexts = Texts(made);
        const auto texts = Texts(fields);
        for (std::size_t field = 0; field < texts.size(); ++field) {
            if (*texts[field] != *madeTexts[field])
                changed.emplace_back(field, *texts[field]);
        }
        written_[position] = std::move(changed);
        return true;
    }
    bool SaveWorkbook() override { return true; }

private:
    using Written = std::vector<std::pair<std::size_t, std::string>>;

    // Every text of the fields, the unused [0] entries too.
    static std::array<std::string*, 20> Texts(entry::ImagePathFields& f)
    {
        return {&f.CoWorker,       &f.Batch,          &f.Quotation,   &f.Culture,        &f.SitePath[0],
                &f.SitePath[1],    &f.SitePath[2],    &f.SitePath[3], &f.FindUnitNumber, &f.FindUnitLetter,
                &f.Prefix,         &f.Plate,          &f.PlateLetter, &f.Figure[0],      &f.Figure[1],
                &f.Figure[2],      &f.FigureLetter[0], &f.FigureLetter[1], &f.FigureLetter[2], &f.RangeSign};
    }

    std::uint32_t count_;
    Maker make_;
    std::unordered_map<std::uint32_t, Written> written_;
    std::unordered_map<std::uint32_t, entry::IMAGEDATASET> rows_;
    entry::IMAGEDATASET scratch_;
};

using bench::BenchFolder;

// Wall-clock and processor time of a phase: on a busy machine the processor
// time is the steadier figure.
class Timer {
public:
    Timer() : wall_(std::chrono::steady_clock::now()), cpu_(std::clock()) {}
    double Wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(); }
    std::string Text() const
    {
        const double cpu = static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC;
        char text[64];
        std::snprintf(text, sizeof text, "%.3f s (processor %.3f s)", Wall(), cpu);
        return text;
    }

private:
    std::chrono::steady_clock::time_point wall_;
    std::clock_t cpu_;
};

inline long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

inline std::string Padded(std::uint32_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace image_bench
