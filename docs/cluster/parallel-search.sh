#!/bin/bash
# A search spread over hosts with GNU parallel, one shard per host using all its cores, then
# merged here into the whole table. Run it in the folder that holds the start gene.
#
# Needs here: GNU parallel and rsync. On every host: rsync and codon-garden. A command run over
# ssh gets a short non-interactive PATH, so the hosts' program is named by its absolute path.
# Each shard runs in a fresh working folder that parallel makes under ~/.parallel/tmp on its
# host and removes when the shard's results are back: nothing in this folder is ever removed,
# even when a host is this machine or shares this home.
#
# A host that does not answer over ssh at the start is left out, and its shards go to the
# others. A shard that fails later (a host that goes down, a task that is killed) is tried again
# on another host, up to CODON_RETRIES times in all. Whatever still fails, the shards that came
# back are merged: the merge then names the lineages that are missing, and the script ends with
# status 1.
set -euo pipefail

hosts=${CODON_HOSTS:-alpha,beta,gamma,delta}
shards=${CODON_SHARDS:-4}
retries=${CODON_RETRIES:-3}
program=${CODON_GARDEN:-/usr/bin/codon-garden}
gene=${CODON_GENE:-NUKL.DNA}
read -r -a search <<<"${CODON_SEARCH:---random 400 --length 600 --seed 7 --trials 100000}"

# Results of an earlier run are never mixed with this one's.
for shard in $(seq "$shards"); do
  if [ -e "out$shard" ]; then
    echo "parallel-search.sh: out$shard exists; move it away first" >&2
    exit 1
  fi
done

# parallel would hand a dead host its share of the shards, and a host that refuses at once
# would use up their retries while the others are busy. (parallel's own --filter-hosts does
# this check, but stops with an internal error when ssh says why it failed.)
read -r -a ssh_command <<<"${PARALLEL_SSH:-ssh}"
IFS=, read -r -a listed <<<"$hosts"
live=
for host in "${listed[@]}"; do
  login=${host#*/} # "8/alpha": 8 jobs on alpha
  if [ "$login" = : ] ||
    timeout 60 "${ssh_command[@]}" -o BatchMode=yes -o ConnectTimeout=20 "$login" true </dev/null >/dev/null 2>&1; then
    live=${live:+$live,}$host
  else
    echo "parallel-search.sh: $login does not answer over ssh; its shards go to the other hosts" >&2
  fi
done
if [ -z "$live" ]; then
  echo "parallel-search.sh: no host of $hosts answers over ssh" >&2
  exit 1
fi

# parallel's status is the number of shards that failed after every retry: the merge runs all
# the same, so that what came back is kept and what is missing is named.
failed=0
parallel -j1 -S "$live" --retries "$retries" --workdir ... --transferfile "$gene" --return 'out{}' \
  --cleanup "$program" search "$gene" "${search[@]}" --shard '{}'/"$shards" --out 'out{}' --quiet \
  ::: $(seq "$shards") || failed=$?
if [ "$failed" -ne 0 ]; then
  echo "parallel-search.sh: parallel ended with status $failed (shards that failed on every try); merging what came back" >&2
fi

# Refuses, naming the missing lineages, when a shard did not come back whole.
"$program" search --merge $(seq -f 'out%g' "$shards") -o results
