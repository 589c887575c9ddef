#pragma once

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>

// A paint device that keeps the texts drawn on it (and nothing else): each
// run of text with the point its baseline starts at, its width and its font.
// Points are as the painter was given them, before any transformation.
class DrawnTexts : public QPaintDevice {
public:
    struct Run {
        QString text;
        QPointF at;
        double width = 0;
        QFont font;
        double right() const { return at.x() + width; }
    };

    DrawnTexts() : engine_(&runs) {}

    QList<Run> runs;

    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine_); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 2000 * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QList<Run>* runs) : QPaintEngine(AllFeatures), runs_(runs) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            runs_->append({item.text(), p, item.width(), item.font()});
        }
        Type type() const override { return User; }

    private:
        QList<Run>* runs_;
    };
    Engine engine_;
};
