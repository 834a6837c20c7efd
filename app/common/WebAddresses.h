#pragma once

//==============================================================================
/*
    Every web host and address the program uses, in one place.

    The hosts are reserved placeholder names: the program owns no domain of its
    own. The stored-document prefix below is built from the maker's host and is
    written at the start of every .sennic file; the reader recognises stored
    documents only by it, so it must NEVER change once files exist.

    Every text here is plain ASCII. "%s" in a look-up template marks where the
    (percent-encoded) word goes; see WebLookup.h.
*/

//==============================================================================
// Hosts (string literals so that the addresses below are joined at compile time)

/** The maker's web host: version file, download page, help and look-up pages. */
#define SENNIC_MAKER_HOST          "sennic.example"
/** The thesaurus site's host. */
#define SENNIC_THESAURUS_HOST      "thesaurus.example"
/** The dictionary site's host. */
#define SENNIC_DICTIONARY_HOST     "dictionary.example"
/** The search engine's host. */
#define SENNIC_SEARCH_HOST         "search.example"
/** The rhyme site's host. */
#define SENNIC_RHYME_HOST          "rhymes.example"

//==============================================================================
namespace WebAddresses
{
    /** The maker's host on its own. */
    inline constexpr const char* makerHost = SENNIC_MAKER_HOST;

    //==============================================================================
    /** The maker's site root: no path, not even "/". */
    inline constexpr const char* makerSiteUrl        = "http://" SENNIC_MAKER_HOST;

    /** The version file fetched by the update check. */
    inline constexpr const char* versionFileUrl      = "http://" SENNIC_MAKER_HOST "/sennic_version.txt";

    /** The download page offered when a newer version exists. */
    inline constexpr const char* downloadPageUrl     = "http://" SENNIC_MAKER_HOST "/index.html";

    //==============================================================================
    // Help menu pages

    /** "Online User Guide". */
    inline constexpr const char* userGuideUrl        = "http://" SENNIC_MAKER_HOST "/tools/sennic/doc/index.html";
    /** "Sennic Forum". */
    inline constexpr const char* forumUrl            = "http://" SENNIC_MAKER_HOST "/forum/redirs/sennic.html";
    /** "Online License". */
    inline constexpr const char* licenseUrl          = "http://" SENNIC_MAKER_HOST "/company/eula.html";

    //==============================================================================
    // Look-up templates; "%s" is replaced by the percent-encoded word.

    inline constexpr const char* thesaurusLookupUrl  = "http://" SENNIC_MAKER_HOST "/tools/sennic/thesaurus.html#http://"
                                                       SENNIC_THESAURUS_HOST "/browse/%s";
    inline constexpr const char* dictionaryLookupUrl = "http://" SENNIC_MAKER_HOST "/tools/sennic/dictionary.html#http://"
                                                       SENNIC_DICTIONARY_HOST "/browse/%s";
    inline constexpr const char* searchLookupUrl     = "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://"
                                                       SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=%s&btnG=Search";

    /** The all-words search: prefix, then the runs joined by "+", then the suffix. */
    inline constexpr const char* searchAllLookupUrlPrefix = "http://" SENNIC_MAKER_HOST "/tools/sennic/search.html#http://"
                                                            SENNIC_SEARCH_HOST "/search?hl=en&lr=&as_qdr=all&q=";
    inline constexpr const char* searchAllLookupUrlSuffix = "&btnG=Search";

    inline constexpr const char* rhymeWordsLookupUrl            = "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=words&s=%s";
    inline constexpr const char* rhymePhoneticLookupUrl         = "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=phonetic&s=%s";
    inline constexpr const char* rhymeConsonantsLookupUrl       = "http://" SENNIC_RHYME_HOST "/?r=dv&l=en&m=con&s=%s";
    inline constexpr const char* germanRhymeWordsLookupUrl      = "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=words&s=%s";
    inline constexpr const char* germanRhymePhoneticLookupUrl   = "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=phonetic&s=%s";
    inline constexpr const char* germanRhymeConsonantsLookupUrl = "http://" SENNIC_RHYME_HOST "/?r=dv&l=de&m=con&s=%s";

    /** Longest composed word look-up address, in bytes. */
    inline constexpr int maxWordLookupBytes = 511;
    /** Longest composed all-words search address, in bytes. */
    inline constexpr int maxSearchAllBytes  = 4999;

    //==============================================================================
    /** The start of every stored document file. NEVER change this once files exist. */
    inline constexpr const char* storedDocumentPrefix = "http://" SENNIC_MAKER_HOST "/?snc2";
}
