// Test helpers: seeded gene texts of many kinds, for tests that compare two ways of drawing or
// scoring the same creature.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace codon::testing {

// Short texts are made more often than long ones: most long random genes walk out of the
// viewport and score 0, which tells little.
inline std::size_t skewedLength(std::mt19937& random, std::size_t maxLength) {
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    return static_cast<std::size_t>(u * u * u * static_cast<double>(maxLength + 1));
}

inline std::string randomLetters(std::mt19937& random, std::size_t length) {
    static const char letters[] = "ACGT";
    std::string dna(length, 'A');
    for (char& letter : dna) letter = letters[random() % 4];
    return dna;
}

// Codons with pen-home codons, skip codons and resume markers (on and off the codon grid) far
// more often than chance gives them.
inline std::string codonSoup(std::mt19937& random, std::size_t length) {
    static const char* const favoured[] = {"AAA", "ATT", "ATC", "ACT", "CAC", "TAC", "C", "TA"};
    std::string dna;
    while (dna.size() < length) {
        if (random() % 4 == 0) {
            dna += favoured[random() % 8];
        } else {
            dna += randomLetters(random, 3);
        }
    }
    dna.resize(length);
    return dna;
}

// Letters with a few foreign bytes: lower case, spaces, line ends, any byte at all.
inline std::string withForeignBytes(std::mt19937& random, std::string dna) {
    static const char foreign[] = "acgtU \r\n=";
    const std::size_t count = dna.empty() ? 0 : 1 + random() % 3;
    for (std::size_t k = 0; k < count; ++k) {
        char& letter = dna[random() % dna.size()];
        letter = random() % 2 == 0 ? foreign[random() % (sizeof foreign - 1)]
                                   : static_cast<char>(random() % 256);
    }
    return dna;
}

// Texts of every kind in turn, reproducible from the seed.
inline std::vector<std::string> variedGeneTexts(unsigned seed, std::size_t count, std::size_t maxLength) {
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t length = skewedLength(random, maxLength);
        switch (k % 4) {
        case 0:
            texts.push_back(randomLetters(random, length));
            break;
        case 1:
            texts.push_back(codonSoup(random, length));
            break;
        case 2:
            texts.push_back(withForeignBytes(random, codonSoup(random, length)));
            break;
        default:
            texts.push_back(randomLetters(random, random() % 40));
            break;
        }
    }
    return texts;
}

}  // namespace codon::testing
