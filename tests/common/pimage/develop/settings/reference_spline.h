// The curve spline written out the plainest way: fixed arrays, the tridiagonal solve step by step, the interval found
// by walking every node, the table sampled entry by entry. Nodes must be ascending and distinct.
#pragma once

#include <algorithm>
#include <cmath>

namespace ovk::test::reference {

// A natural cubic: the C entries at both ends come out as 0, so the curve has no curvature there.
// Call SetNodes first, then ComputeCoefficients before a cubic evaluation; modes 0 and 1 read the
// nodes only. It needs at least 2 nodes and has room for 256.
struct Spline {
    double X[256] = {};
    double Y[256] = {};
    double D[256] = {};
    double L[256] = {};
    double Mu[256] = {};
    double Z[256] = {};
    double Alpha[256] = {};
    double B[256] = {};
    double H[256] = {};
    double C[256] = {};
    int Count = 0;
    int Mode = 2;  // 0 linear, 1 cosine, otherwise cubic.

    // `points` holds x, y pairs.
    void SetNodes(const int* points, int count) {
        for (int i = 0; i < count; ++i) {
            X[i] = points[2 * i];
            Y[i] = points[2 * i + 1];
        }
        Count = count;
    }

    void ComputeCoefficients() {
        const int n = Count;
        for (int i = 0; i <= n - 2; ++i) H[i] = X[i + 1] - X[i];
        L[0] = 1;
        Mu[0] = 0;
        Z[0] = 0;
        L[n - 1] = 1;
        Z[n - 1] = 0;
        C[n - 1] = 0;
        for (int i = 1; i <= n - 2; ++i) {
            Alpha[i] = 3 * (Y[i + 1] - Y[i]) / H[i] - 3 * (Y[i] - Y[i - 1]) / H[i - 1];
            L[i] = 2 * (X[i + 1] - X[i - 1]) - H[i - 1] * Mu[i - 1];
            Mu[i] = H[i] / L[i];
            Z[i] = (Alpha[i] - H[i - 1] * Z[i - 1]) / L[i];
        }
        // Back substitution runs downwards because each C needs the one after it, and B and D need
        // both.
        for (int j = n - 2; j >= 0; --j) {
            C[j] = Z[j] - Mu[j] * C[j + 1];
            B[j] = (Y[j + 1] - Y[j]) / H[j] - H[j] * (C[j + 1] + 2 * C[j]) / 3;
            D[j] = (C[j + 1] - C[j]) / (3 * H[j]);
        }
    }

    double Evaluate(double x) const {
        int k = -1;
        for (int i = 0; i <= Count - 2; ++i) {
            // An inner node is claimed again by the interval to its right, so this choice lasts
            // only for the last node, which has none. Outside the nodes k stays -1 and the result
            // is 0.
            if (x == X[i + 1]) k = i;
            if (x == X[0]) {
                k = 0;
            } else if (X[i] <= x && x < X[i + 1]) {
                k = i;
            }
        }
        if (k == -1) return 0.0;
        const double dx = x - X[k];
        const double pi = 3.1415927410125732;
        if (Mode == 1) {
            const double t = dx / (X[k + 1] - X[k]);
            const double f = (1 - std::cos(pi * t)) * 0.5;
            return (1 - f) * Y[k] + f * Y[k + 1];
        }
        if (Mode == 0) {
            const double t = dx / (X[k + 1] - X[k]);
            return (1 - t) * Y[k] + t * Y[k + 1];
        }
        return Y[k] + B[k] * dx + C[k] * dx * dx + D[k] * dx * dx * dx;
    }

    void SampleToTable(int* out, double yScale, double x0, double x1, double yOffset, int n) const {
        const double step = (x1 - x0) / n;
        for (int i = 0; i < n; ++i) {
            // Clamping extends the end values outwards; without it Evaluate would give 0 beyond
            // the nodes.
            const double x = std::clamp(x0 + i * step, X[0], X[Count - 1]);
            const double v = (Evaluate(x) - yOffset) / yScale * n;
            // The table runs upside down: with n and yScale at 256 and no offset, a value of 64
            // gives 192.5, cut to 192. Entries are not limited to the range 0 to n.
            out[i] = static_cast<int>(std::trunc(n - v + 0.5));
        }
    }
};

}  // namespace ovk::test::reference
