# Gives every file the sample campaign's configuration names its checksum: "sha256" beside the
# product's "cu" and beside each offer's "u", computed from the file in the campaign's files/
# folder that the address ends in. The build runs it once the installers are in place, so the
# checksums are always those of the files the service sends:
#   cmake -DCAMPAIGN_DIR=DIR -P AddChecksums.cmake
cmake_minimum_required(VERSION 3.19)

set(config_file ${CAMPAIGN_DIR}/config.json)
file(READ ${config_file} config)

# The SHA-256 of the campaign's file that `url` names, in `result`.
function(checksum_of url result)
    string(REGEX REPLACE "^.*/" "" name "${url}")
    set(path ${CAMPAIGN_DIR}/files/${name})
    if(name STREQUAL "" OR NOT EXISTS ${path})
        message(FATAL_ERROR "the sample campaign names ${url}, which is not among its files")
    endif()
    file(SHA256 ${path} digest)
    set(${result} ${digest} PARENT_SCOPE)
endfunction()

string(JSON product_url GET "${config}" i cu)
checksum_of("${product_url}" digest)
string(JSON config SET "${config}" i sha256 "\"${digest}\"")

string(JSON offer_count LENGTH "${config}" o)
if(offer_count GREATER 0)
    math(EXPR last "${offer_count} - 1")
    foreach(index RANGE ${last})
        string(JSON url GET "${config}" o ${index} ps u)
        checksum_of("${url}" digest)
        string(JSON config SET "${config}" o ${index} ps sha256 "\"${digest}\"")
    endforeach()
endif()

file(WRITE ${config_file} "${config}\n")
